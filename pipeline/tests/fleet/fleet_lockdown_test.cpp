// SPDX-License-Identifier: GPL-3.0-or-later
// The fleet's broker locked down as docs/fleet.md shows: one login per gateway from a
// mosquitto password file, and an ACL that lets a gateway write only under its own name while
// the console reads everything. A gateway logged in as "kitchen" that publishes as "hall" is
// dropped by the broker, so the console never sees the forgery.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "pipeline/pipeline_arguments.h"
#include "pipeline/testing/hostile_fleet.h"

namespace quorrel::testing {
namespace {

void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0600) {
    std::ofstream(path) << text;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// The console's options as its command line gives them, the password from its file.
FleetOptions ConsoleOptions(int port, const std::string& passwordFile) {
    const std::vector<std::string> args = {
        "--mqtt-source",        "mqtt://console@127.0.0.1:" + std::to_string(port),
        "--mqtt-prefix",        "fleet",
        "--mqtt-password-file", passwordFile};
    PipelineOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string error;
        EXPECT_EQ(TakePipelineArgument(args, i, options, error), PipelineArgumentResult::kTaken)
            << args[i] << ": " << error;
    }
    EXPECT_EQ(FinishPipelineArguments(options), "");
    return options.fleet.options;
}

TestPublisher::Setup Login(int port, const std::string& user, const std::string& password) {
    TestPublisher::Setup setup;
    setup.port = port;
    setup.username = user;
    setup.password = password;
    return setup;
}

TEST(FleetLockdown, AGatewayPublishesOnlyUnderItsOwnName) {
    const std::string folder = MakeTempDirectory("lockdown");
    ASSERT_FALSE(folder.empty());
    // As docs/fleet.md shows: "user:password" lines, hashed in place by mosquitto_passwd -U
    // so that no password is ever on a command line.
    BrokerSetup setup;
    setup.passwordFile = folder + "/passwords";
    WriteFile(setup.passwordFile,
              "kitchen:kitchen-secret\nhall:hall-secret\n"
              "console:console-secret\n");
    ASSERT_TRUE(RunCommand("mosquitto_passwd -U '" + setup.passwordFile + "'"));
    setup.aclFile = folder + "/acl";
    WriteFile(setup.aclFile,
              "pattern write fleet/%u/#\n"
              "user console\n"
              "topic read fleet/#\n");
    TestBroker broker(setup);
    ASSERT_TRUE(broker.Start()) << broker.error();

    WriteFile(folder + "/console-password", "console-secret\n");
    Console console(ConsoleOptions(broker.port(), folder + "/console-password"));
    ASSERT_TRUE(console.Start()) << "the console logs in with its own password";

    TestPublisher anonymous(Login(broker.port(), "", ""));
    EXPECT_FALSE(anonymous.Connect()) << "no login, no connection";
    TestPublisher wrong(Login(broker.port(), "kitchen", "hall-secret"));
    EXPECT_FALSE(wrong.Connect()) << "another gateway's password";

    TestPublisher hall(Login(broker.port(), "hall", "hall-secret"));
    ASSERT_TRUE(hall.Connect());
    hall.Publish("fleet/hall/LWT", "online");
    hall.Publish("fleet/hall/quorrel/reports", BatchOf({HeardNow("scanner", 0x03)}));
    ASSERT_TRUE(hall.WaitForAcknowledgements());

    TestPublisher kitchen(Login(broker.port(), "kitchen", "kitchen-secret"));
    ASSERT_TRUE(kitchen.Connect());
    kitchen.Publish("fleet/kitchen/quorrel/reports", BatchOf({HeardNow("scanner", 0x01)}));
    // The forgeries: reports, an advertiser's message and a state, all as "hall".
    kitchen.Publish("fleet/hall/quorrel/reports", BatchOf({HeardNow("forged", 0x02)}));
    kitchen.Publish("fleet/hall/BTtoMQTT/CA1100000002", R"({"id":"CA:11:00:00:00:02","rssi":-40})");
    kitchen.Publish("fleet/hall/LWT", "offline");
    // Sent last on the same link: once it is in the table, the forgeries would be too.
    kitchen.Publish("fleet/kitchen/quorrel/reports", BatchOf({HeardNow("scanner", 0x04)}));
    ASSERT_TRUE(kitchen.WaitForAcknowledgements());

    ASSERT_TRUE(SpinUntil([&] {
        std::map<std::string, int64_t> counts = CountsByAddress(console.table);
        return counts.count(HeardAddress(0x03)) && counts.count(HeardAddress(0x04));
    }));
    SpinUntil([] { return false; }, 300);
    EXPECT_EQ(CountsByAddress(console.table),
              (std::map<std::string, int64_t>{
                  {HeardAddress(0x01), 1}, {HeardAddress(0x03), 1}, {HeardAddress(0x04), 1}}));
    std::vector<std::string> sources;
    for (const SourceInfo& source : console.pipeline.feed().sources())
        sources.push_back(source.name);
    EXPECT_EQ(sources, (std::vector<std::string>{"hall/scanner", "kitchen/scanner"}));
    EXPECT_TRUE(console.source.feeder().gateways().at("hall")) << "hall was never offline";
    EXPECT_EQ(console.frontend.CountLogged("console-secret"), 0u);
    RemoveTree(folder);
}

}  // namespace
}  // namespace quorrel::testing
