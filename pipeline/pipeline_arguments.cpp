// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/pipeline_arguments.h"

#include <cmath>
#include <cstdlib>

namespace quorrel {

// Turns command-line words into PipelineOptions in two phases. TakePipelineArgument is offered one
// word at a time and either takes it, with its value if it has one, refuses it with a text, or
// leaves it to another parser. Options that need special handling have their own branches, and the
// rest are looked up by exact name in two tables, one for texts and one for ranged numbers.
// FinishPipelineArguments runs after the last word, because its checks need the whole set of
// options.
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
    "  --mqtt-status-interval SECONDS  publish the program's figures, retained, on\n"
    "                             PREFIX/GATEWAY/quorrel/status this often and on every\n"
    "                             connection (default 60; 0: never)\n"
    "\n";

namespace {

// Both bounds are inclusive. `value` is written even when the result is false, so callers use it
// only after success.
bool ParseNumber(const std::string& text, double low, double high, double& value) {
    if (text.empty())
        return false;
    // strtod stops at the first character it cannot use, so "12x" leaves `end` on the x and fails;
    // "inf" and "nan" do parse, and isfinite turns them away.
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value) && value >= low && value <= high;
}

// Ten years: beyond it, forgetting is keeping everything.
constexpr double kLongestForgetSeconds = 10.0 * 366 * 86400;

// Rounds to the nearest microsecond, so 0.25 becomes 250000. The longest span in the table, seven
// days, is 604800000000, which needs the 64 bits.
int64_t Micros(double seconds) {
    return int64_t(std::llround(seconds * 1e6));
}

// Options with a value: name, the value's range, and where it goes.
struct NumberOption {
    const char* name;
    double low;
    double high;
    // A plain function pointer suffices because the lambdas capture nothing; it runs only after
    // the range check.
    void (*apply)(PublishOptions&, double);
};

// The upper limits also keep the casts below in range: each value stored as an int or size_t is at
// most 10000000.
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
    // Gives the address of a member in the options passed in, so one loop can fill any of the
    // texts.
    std::string* (*field)(PublishOptions&);
};

const TextOption kTextOptions[] = {
    {"--mqtt-user", [](PublishOptions& o) { return &o.username; }},
    {"--mqtt-password-file", [](PublishOptions& o) { return &o.passwordFile; }},
    {"--mqtt-ca", [](PublishOptions& o) { return &o.caFile; }},
    {"--mqtt-cert", [](PublishOptions& o) { return &o.certFile; }},
    {"--mqtt-key", [](PublishOptions& o) { return &o.keyFile; }},
    {"--mqtt-client-id", [](PublishOptions& o) { return &o.clientId; }},
    {"--mqtt-prefix", [](PublishOptions& o) { return &o.prefix; }},
    {"--mqtt-gateway", [](PublishOptions& o) { return &o.gateway; }},
};

// Moves `i` onto the value, not past it, and leaves it alone when no word follows. The next word
// is taken whatever it looks like, even if it begins with dashes.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& value) {
    if (i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

PipelineArgumentResult Fail(std::string& error, const std::string& text) {
    error = text;
    return PipelineArgumentResult::kError;
}

}  // namespace

PipelineArgumentResult TakePipelineArgument(const std::vector<std::string>& args, size_t& i,
                                            PipelineOptions& pipeline, std::string& error) {
    PublishOptions& options = pipeline.publishing;
    // Bound to the element and not to `i`, so it still names the option in error texts after
    // TakeValue has moved `i`.
    const std::string& arg = args[i];
    if (arg == "--forget-after") {
        double seconds = 0;
        std::string value;
        // The floor comparison refuses fractions: 90 passes, 1.5 does not. The upper limit works
        // out at 316224000 seconds.
        if (!TakeValue(args, i, value) || !ParseNumber(value, 0, kLongestForgetSeconds, seconds) ||
            seconds != std::floor(seconds))
            return Fail(error, "--forget-after needs a whole number of seconds from 0 to " +
                                   std::to_string(int64_t(kLongestForgetSeconds)));
        pipeline.forgetAfterSeconds = int64_t(seconds);
        return PipelineArgumentResult::kTaken;
    }
    // With position 0, rfind matches only at the start, which makes this a prefix test.
    if (arg.rfind("--mqtt", 0) != 0)
        return PipelineArgumentResult::kNotMine;
    // The fleet's parser goes first, since its options share the prefix; only what it declines
    // reaches the branches below.
    switch (TakeFleetArgument(args, i, pipeline.fleet, error)) {
        case FleetArgumentResult::kTaken:
            return PipelineArgumentResult::kTaken;
        case FleetArgumentResult::kError:
            return PipelineArgumentResult::kError;
        case FleetArgumentResult::kNotMine:
            break;
    }
    std::string value;
    if (arg == "--mqtt") {
        if (!TakeValue(args, i, value))
            return Fail(error, "--mqtt needs a broker URL");
        std::string problem = ParseBrokerUrl(value, options.broker);
        if (!problem.empty())
            return Fail(error, problem);
        // Set only once the URL has parsed; FinishPipelineArguments checks the publishing options
        // only when it is set.
        pipeline.publish = true;
        return PipelineArgumentResult::kTaken;
    }
    // The prefix can only be attached with an equals sign: "--mqtt-discovery=ha" gives "ha", while
    // the bare form takes the default and leaves the next word alone.
    if (arg == "--mqtt-discovery" || arg.rfind("--mqtt-discovery=", 0) == 0) {
        size_t equals = arg.find('=');
        options.discoveryPrefix =
            equals == std::string::npos ? "homeassistant" : arg.substr(equals + 1);
        if (options.discoveryPrefix.empty())
            return Fail(error, "--mqtt-discovery= needs a prefix");
        return PipelineArgumentResult::kTaken;
    }
    if (arg == "--mqtt-protocol") {
        if (!TakeValue(args, i, value) || (value != "3.1.1" && value != "5"))
            return Fail(error, "--mqtt-protocol is 3.1.1 or 5");
        options.protocol = value == "5" ? MqttProtocol::kV5 : MqttProtocol::kV311;
        return PipelineArgumentResult::kTaken;
    }
    if (arg == "--mqtt-status-interval") {
        // Under a second the message would cost more than the reports it speaks of.
        double seconds = 0;
        if (!TakeValue(args, i, value) || !ParseNumber(value, 0, 86400, seconds) ||
            (seconds > 0 && seconds < 1))
            return Fail(error, "--mqtt-status-interval needs 0 (never) or seconds from 1 to 86400");
        // Zero switches the message off but keeps the interval as it was; 2.5 switches it on with
        // 2500 ms. The largest value, 86400000 ms, fits an int.
        pipeline.statusMessage = seconds > 0;
        if (seconds > 0)
            pipeline.statusIntervalMs = int(std::lround(seconds * 1000));
        return PipelineArgumentResult::kTaken;
    }
    // Compared whole, so --mqtt-password-file passes by and is found in the text table.
    if (arg == "--mqtt-password")
        return Fail(error,
                    "a password on the command line shows in the process list; use "
                    "--mqtt-password-file or QUORREL_MQTT_PASSWORD");
    for (const TextOption& option : kTextOptions) {
        if (arg == option.name) {
            // An empty word counts as missing, so none of these texts can be set to empty from
            // here.
            if (!TakeValue(args, i, value) || value.empty())
                return Fail(error, arg + " needs a value");
            *option.field(options) = value;
            return PipelineArgumentResult::kTaken;
        }
    }
    for (const NumberOption& option : kNumberOptions) {
        if (arg == option.name) {
            double number = 0;
            // The range comes from the option's own row, so the check and the error text cannot
            // disagree.
            if (!TakeValue(args, i, value) || !ParseNumber(value, option.low, option.high, number))
                return Fail(error, arg + " needs a number from " + std::to_string(int(option.low)) +
                                       " to " + std::to_string(int64_t(option.high)));
            option.apply(options, number);
            return PipelineArgumentResult::kTaken;
        }
    }
    // Reached by words that have the prefix but match no option, such as a misspelt name; `i` has
    // not been moved here.
    return PipelineArgumentResult::kNotMine;
}

// Returns the first problem found, or an empty text when all is well. Without --mqtt the
// publishing options go unchecked here.
std::string FinishPipelineArguments(PipelineOptions& options) {
    if (options.publish) {
        if (std::string problem = CheckPublishOptions(options.publishing); !problem.empty())
            return problem;
    }
    // The fleet's check also gets the publishing options and whether publishing is on, so it has
    // to follow the parsing of both groups.
    return FinishFleetArguments(options.fleet, options.publishing, options.publish);
}

}  // namespace quorrel
