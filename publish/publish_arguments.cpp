// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_arguments.h"

#include <mosquitto.h>

#include <cmath>
#include <cstdlib>

#include "publish/advertiser_message.h"
#include "secrets/secret_file.h"

namespace quorrel {

const char* const kPublishOptionsUsage =
    "Publishing to an MQTT broker:\n"
    "  --mqtt URL                 publish to mqtt://HOST[:PORT] or mqtts://HOST[:PORT]\n"
    "  --mqtt-user NAME           log in as NAME (also mqtt://NAME@HOST)\n"
    "  --mqtt-password-file FILE  the password, first line of FILE; without it the password\n"
    "                             comes from QUORREL_MQTT_PASSWORD, if set\n"
    "  --mqtt-ca FILE             trust this certificate authority (mqtts:// only; default:\n"
    "                             the system's)\n"
    "  --mqtt-cert FILE --mqtt-key FILE   log in with this client certificate\n"
    "  --mqtt-client-id ID        default quorrel-GATEWAY-PID\n"
    "  --mqtt-qos 0|1             default 1: nothing is lost within the queue\n"
    "  --mqtt-protocol 3.1.1|5    default 3.1.1\n"
    "  --mqtt-keepalive SECONDS   default 30\n"
    "  --mqtt-prefix TEXT         topics begin TEXT/GATEWAY/ (default home)\n"
    "  --mqtt-gateway NAME        default the host name\n"
    "  --mqtt-rssi-delta DB       publish at once when the RSSI moved this far (default 10)\n"
    "  --mqtt-min-interval SECONDS  otherwise at most this often per advertiser (default 10)\n"
    "  --mqtt-max-interval SECONDS  and at least this often while heard (default 60)\n"
    "  --mqtt-away SECONDS        report an advertiser offline after this silence (default 120)\n"
    "  --mqtt-queue N             messages kept while the broker is away (default 20000)\n"
    "  --mqtt-discovery[=PREFIX]  Home Assistant discovery (default prefix homeassistant)\n"
    "\n";

namespace {

bool ParseNumber(const std::string& text, double low, double high, double& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value) && value >= low && value <= high;
}

int64_t Micros(double seconds) {
    return int64_t(std::llround(seconds * 1e6));
}

// Options with a value: name, the value's range, and where it goes.
struct NumberOption {
    const char* name;
    double low;
    double high;
    void (*apply)(PublishOptions&, double);
};

const NumberOption kNumberOptions[] = {
    {"--mqtt-qos", 0, 1, [](PublishOptions& o, double v) { o.qos = int(v); }},
    {"--mqtt-keepalive", 5, 65535,
     [](PublishOptions& o, double v) { o.keepAliveSeconds = int(v); }},
    {"--mqtt-rssi-delta", 1, 200,
     [](PublishOptions& o, double v) { o.throttle.rssiDelta = int(v); }},
    {"--mqtt-min-interval", 0, 86400,
     [](PublishOptions& o, double v) { o.throttle.minIntervalUs = Micros(v); }},
    {"--mqtt-max-interval", 1, 86400,
     [](PublishOptions& o, double v) { o.throttle.maxIntervalUs = Micros(v); }},
    {"--mqtt-away", 1, 86400 * 7,
     [](PublishOptions& o, double v) { o.throttle.awayUs = Micros(v); }},
    {"--mqtt-queue", 1, 10'000'000, [](PublishOptions& o, double v) { o.queueLimit = size_t(v); }},
};

struct TextOption {
    const char* name;
    std::string* (*field)(PublishArguments&);
};

const TextOption kTextOptions[] = {
    {"--mqtt-user", [](PublishArguments& a) { return &a.options.username; }},
    {"--mqtt-password-file", [](PublishArguments& a) { return &a.passwordFile; }},
    {"--mqtt-ca", [](PublishArguments& a) { return &a.options.caFile; }},
    {"--mqtt-cert", [](PublishArguments& a) { return &a.options.certFile; }},
    {"--mqtt-key", [](PublishArguments& a) { return &a.options.keyFile; }},
    {"--mqtt-client-id", [](PublishArguments& a) { return &a.options.clientId; }},
    {"--mqtt-prefix", [](PublishArguments& a) { return &a.options.prefix; }},
    {"--mqtt-gateway", [](PublishArguments& a) { return &a.options.gateway; }},
};

bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& value) {
    if (i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

PublishArgumentResult Fail(std::string& error, const std::string& text) {
    error = text;
    return PublishArgumentResult::kError;
}

std::string ReadPasswordFile(const std::string& path, std::string& password) {
    std::string contents;
    std::string problem = ReadSecretFile(path, "the password file", contents);
    if (!problem.empty())
        return problem;
    password = contents.substr(0, contents.find('\n'));
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return {};
}

}  // namespace

PublishArgumentResult TakePublishArgument(const std::vector<std::string>& args, size_t& i,
                                          PublishArguments& arguments, std::string& error) {
    const std::string& arg = args[i];
    if (arg.rfind("--mqtt", 0) != 0)
        return PublishArgumentResult::kNotMine;
    std::string value;
    if (arg == "--mqtt") {
        if (!TakeValue(args, i, value))
            return Fail(error, "--mqtt needs a broker URL");
        std::string problem = ParseBrokerUrl(value, arguments.options.broker);
        if (!problem.empty())
            return Fail(error, problem);
        arguments.enabled = true;
        return PublishArgumentResult::kTaken;
    }
    if (arg == "--mqtt-discovery" || arg.rfind("--mqtt-discovery=", 0) == 0) {
        size_t equals = arg.find('=');
        arguments.options.discoveryPrefix =
            equals == std::string::npos ? "homeassistant" : arg.substr(equals + 1);
        if (arguments.options.discoveryPrefix.empty())
            return Fail(error, "--mqtt-discovery= needs a prefix");
        return PublishArgumentResult::kTaken;
    }
    if (arg == "--mqtt-protocol") {
        if (!TakeValue(args, i, value) || (value != "3.1.1" && value != "5"))
            return Fail(error, "--mqtt-protocol is 3.1.1 or 5");
        arguments.options.protocol = value == "5" ? MqttProtocol::kV5 : MqttProtocol::kV311;
        return PublishArgumentResult::kTaken;
    }
    if (arg == "--mqtt-password")
        return Fail(error,
                    "a password on the command line shows in the process list; use "
                    "--mqtt-password-file or QUORREL_MQTT_PASSWORD");
    for (const TextOption& option : kTextOptions) {
        if (arg == option.name) {
            if (!TakeValue(args, i, value) || value.empty())
                return Fail(error, arg + " needs a value");
            *option.field(arguments) = value;
            return PublishArgumentResult::kTaken;
        }
    }
    for (const NumberOption& option : kNumberOptions) {
        if (arg == option.name) {
            double number = 0;
            if (!TakeValue(args, i, value) || !ParseNumber(value, option.low, option.high, number))
                return Fail(error, arg + " needs a number from " + std::to_string(int(option.low)) +
                                       " to " + std::to_string(int64_t(option.high)));
            option.apply(arguments.options, number);
            return PublishArgumentResult::kTaken;
        }
    }
    return PublishArgumentResult::kNotMine;
}

std::string FinishPublishArguments(PublishArguments& arguments) {
    PublishOptions& options = arguments.options;
    if (!arguments.enabled)
        return {};
    if (!arguments.passwordFile.empty()) {
        std::string problem = ReadPasswordFile(arguments.passwordFile, options.password);
        if (!problem.empty())
            return problem;
    } else if (const char* password = std::getenv(kPasswordVariable)) {
        options.password = password;
    }
    if (options.certFile.empty() != options.keyFile.empty())
        return "--mqtt-cert and --mqtt-key go together";
    if (!options.broker.tls && !(options.caFile.empty() && options.certFile.empty()))
        return "--mqtt-ca, --mqtt-cert and --mqtt-key need an mqtts:// URL";
    if (options.throttle.minIntervalUs > options.throttle.maxIntervalUs)
        return "--mqtt-min-interval is longer than --mqtt-max-interval";
    CompleteDefaults(options);
    const std::string sample = AdvertiserTopic(options, "00:00:00:00:00:00");
    if (mosquitto_pub_topic_check(sample.c_str()) != MOSQ_ERR_SUCCESS ||
        options.gateway.find('/') != std::string::npos)
        return "the prefix and the gateway name make no topic: " + sample;
    return {};
}

}  // namespace quorrel
