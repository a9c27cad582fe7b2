// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_options.h"

#include <mosquitto.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "publish/advertiser_message.h"
#include "secrets/password_file.h"

namespace quorrel {

namespace {

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "quorrel";
    return name;
}

}  // namespace

void CompleteDefaults(PublishOptions& options) {
    if (options.gateway.empty())
        options.gateway = HostName();
    // The process id keeps the window and a headless scan on one machine from taking each
    // other's connection: a broker drops the older client of two with the same id.
    if (options.clientId.empty())
        options.clientId = "quorrel-" + options.gateway + "-" + std::to_string(getpid());
    if (options.username.empty())
        options.username = options.broker.username;
}

std::string CheckPublishOptions(PublishOptions& options) {
    if (std::string problem = ReadBrokerPassword(options.passwordFile, options.password);
        !problem.empty())
        return problem;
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
