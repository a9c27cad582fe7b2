// SPDX-License-Identifier: GPL-3.0-or-later
// The fleet's command line options: what belongs together, and the console logging in as
// publishing does (user, password from the environment, prefix) under a client id of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "pipeline/fleet_arguments.h"
#include "pipeline/pipeline_arguments.h"

namespace quorrel {
namespace {

// Reads `args` as the programs do; returns the first error, or that of finishing.
std::string Parse(std::vector<std::string> args, PipelineOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string error;
        PipelineArgumentResult result = TakePipelineArgument(args, i, options, error);
        if (result == PipelineArgumentResult::kNotMine)
            return "not taken: " + args[i];
        if (result == PipelineArgumentResult::kError)
            return error;
    }
    return FinishPipelineArguments(options);
}

TEST(FleetArguments, RefusesWhatDoesNotBelongTogether) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--mqtt-raw"}, "--mqtt-raw needs --mqtt URL"},
        {{"--mqtt-rooms", "--mqtt-source", "mqtt://b"}, "--mqtt-rooms needs --mqtt URL"},
        {{"--mqtt-source-gateways", "a,b"}, "--mqtt-source-gateways needs --mqtt-source URL"},
        {{"--mqtt-source"}, "--mqtt-source needs a value"},
        {{"--mqtt-source", "http://x"}, "mqtt://"},
        {{"--mqtt-source", "mqtt://b", "--mqtt-source-gateways", ","}, "needs gateway names"},
        {{"--mqtt-source", "mqtt://b", "--mqtt-ca", "/x.pem"}, "need an mqtts:// URL"},
        {{"--mqtt-source-id", "desk"}, "--mqtt-source-id needs --mqtt-source URL"},
        {{"--mqtt", "mqtt://a", "--mqtt-client-id", "desk", "--mqtt-source", "mqtt://b",
          "--mqtt-source-id", "desk"},
         "must differ from --mqtt-client-id"},
    };
    for (const Case& c : cases) {
        PipelineOptions options;
        std::string error = Parse(c.args, options);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.args[0] << ": " << error;
    }
}

TEST(FleetArguments, TheConsoleLogsInAsPublishingDoesUnderItsOwnId) {
    setenv(kPasswordVariable, "s3cret", 1);
    PipelineOptions options;
    std::string error =
        Parse({"--mqtt", "mqtt://gw-broker", "--mqtt-raw", "--mqtt-source",
               "mqtt://alice@central:1884", "--mqtt-prefix", "site", "--mqtt-source-gateways",
               "gw1,,gw2", "--mqtt-client-id", "pub", "--mqtt-rooms", "--mqtt-discovery=ha"},
              options);
    const FleetArguments& fleet = options.fleet;
    unsetenv(kPasswordVariable);
    ASSERT_EQ(error, "");
    EXPECT_TRUE(options.publishing.raw);
    EXPECT_TRUE(options.publishing.rooms);
    ASSERT_TRUE(fleet.enabled);
    const PublishOptions& c = fleet.options.connection;
    EXPECT_EQ(c.broker.host, "central");
    EXPECT_EQ(c.broker.port, 1884);
    EXPECT_EQ(c.username, "alice");
    EXPECT_EQ(c.password, "s3cret");
    EXPECT_EQ(c.prefix, "site");
    EXPECT_EQ(c.discoveryPrefix, "ha");
    EXPECT_NE(c.clientId, options.publishing.clientId);
    EXPECT_FALSE(fleet.options.keepSession);
    EXPECT_EQ(fleet.options.gateways, (std::vector<std::string>{"gw1", "gw2"}));
    EXPECT_TRUE(TakesGateway(fleet.options, "gw2"));
    EXPECT_FALSE(TakesGateway(fleet.options, "gw3"));
}

// Without a fixed id a restarted console is a new client, and the broker drops what it held
// for the old one.
TEST(FleetArguments, AFixedSourceIdKeepsTheSession) {
    PipelineOptions options;
    ASSERT_EQ(
        Parse({"--mqtt-source", "mqtt://central", "--mqtt-source-id", "desk-console"}, options),
        "");
    EXPECT_EQ(options.fleet.options.connection.clientId, "desk-console");
    EXPECT_TRUE(options.fleet.options.keepSession);
}

}  // namespace
}  // namespace quorrel
