// SPDX-License-Identifier: GPL-3.0-or-later
// Gateways and a console through real mosquitto brokers of the test's own: what the console's
// table counts per advertiser is what the gateways' tables counted together.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTimer>

#include "pipeline/testing/fleet_rig.h"
#include "publish/raw_report_batch.h"

namespace quorrel::testing {
namespace {

std::map<std::string, int64_t> Sum(const std::vector<const SightingTable*>& tables) {
    std::map<std::string, int64_t> sum;
    for (const SightingTable* table : tables) {
        for (const auto& [address, count] : CountsByAddress(*table))
            sum[address] += count;
    }
    return sum;
}

// Runs two gateways of two scanners each for `ms` into `gatewayPort`, while `console`
// listens, and checks that the console counted exactly what they did.
void RunFleetAndCompare(int gatewayPort, Console& console, int ms = 1500) {
    SimGateway a(gatewayPort, "gw-a");
    SimGateway b(gatewayPort, "gw-b");
    SpinUntil([] { return false; }, 100);
    a.Plug(2, 300, 20, 11);
    b.Plug(2, 300, 20, 31);
    SpinUntil([] { return false; }, ms);
    a.Finish();
    b.Finish();
    const int64_t sent = TotalCount(a.table) + TotalCount(b.table);
    ASSERT_GT(sent, 500);
    EXPECT_EQ(a.tap->publisher().Status().reportsDropped, 0u);
    EXPECT_TRUE(SpinUntil([&] { return TotalCount(console.table) >= sent; }, 20000))
        << TotalCount(console.table) << " of " << sent;
    SpinUntil([] { return false; }, 300);  // nothing more may come
    EXPECT_EQ(CountsByAddress(console.table), Sum({&a.table, &b.table}));

    // Each gateway's scanner is a source of its own, named after both.
    std::vector<std::string> names;
    for (const SourceInfo& source : console.pipeline.feed().sources()) {
        EXPECT_EQ(source.kind, SourceKind::kGateway);
        names.push_back(source.name);
    }
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].rfind("gw-", 0), 0u);
    EXPECT_NE(names[0].find("/Device VID=0AB6 PID=0165 ("), std::string::npos) << names[0];
}

TEST(FleetBroker, RawReportsReachTheConsoleExactly) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    Console console(LocalFleetOptions(broker.port()));
    ASSERT_TRUE(console.Start());
    RunFleetAndCompare(broker.port(), console);
}

TEST(FleetBroker, RawBatchesGoOutATenthOfASecondApartAndMarkTheirGateway) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    TestSubscriber::Setup setup;
    setup.port = broker.port();
    setup.topicFilter = "fleet/+/quorrel/#";
    TestSubscriber subscriber(setup);
    ASSERT_TRUE(subscriber.Connect());
    {
        SimGateway gateway(broker.port(), "steady");
        SpinUntil([] { return false; }, 100);
        gateway.Plug(1, 500, 20, 5);
        SpinUntil([] { return false; }, 1000);
        gateway.Finish();
    }
    std::vector<ReceivedMessage> batches = subscriber.On("fleet/steady/quorrel/reports");
    // About a second of reports: at most ten batches, give or take the edges. A busy machine
    // fires the batch timer late and makes fewer, but never one batch for the whole second.
    EXPECT_GE(batches.size(), 2u);
    EXPECT_LE(batches.size(), 13u);
    for (const ReceivedMessage& batch : batches)
        EXPECT_LE(batch.payload.size(), kRawBatchLimit);
    // The mark came first and went at the end.
    std::vector<ReceivedMessage> all = subscriber.All();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().topic, "fleet/steady/quorrel/raw");
    EXPECT_EQ(all.front().payload, "1");
    EXPECT_EQ(all.back().topic, "fleet/steady/quorrel/raw");
    EXPECT_EQ(all.back().payload, "");
}

TEST(FleetBroker, NothingIsLostThroughABridgedSiteBroker) {
    TestBroker central(BrokerSetup{});
    ASSERT_TRUE(central.Start()) << central.error();
    BrokerSetup siteSetup;
    siteSetup.extraConfig = BridgeTo(central.port());
    TestBroker site(siteSetup);
    ASSERT_TRUE(site.Start()) << site.error();
    Console console(LocalFleetOptions(central.port()));
    ASSERT_TRUE(console.Start());
    ASSERT_TRUE(WaitForBridge(site.port(), central.port()));
    RunFleetAndCompare(site.port(), console);
}

void Publish(int port, const std::string& topic, const std::string& payload, bool retain = false) {
    ASSERT_TRUE(RunCommand("mosquitto_pub -h 127.0.0.1 -p " + std::to_string(port) + " -q 1 " +
                           (retain ? "-r " : "") + "-t '" + topic + "' -m '" + payload + "'"));
}

TEST(FleetBroker, OtherGatewaysJsonBecomesReportsOnceAndOnlyFromChosenGateways) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    FleetOptions options = LocalFleetOptions(broker.port());
    options.gateways = {"theengs", "quorrel-raw"};
    Console console(options);
    ASSERT_TRUE(console.Start());
    // A gateway with raw reports marks itself; its JSON would count its reports twice.
    Publish(broker.port(), "fleet/quorrel-raw/quorrel/raw", "1", true);
    const std::string json = R"({"id":"AA:BB:CC:DD:EE:0N","rssi":-61,"name":"Kettle"})";
    auto message = [&](char n) {
        std::string text = json;
        text[text.find('N')] = n;
        return text;
    };
    Publish(broker.port(), "fleet/quorrel-raw/BTtoMQTT/AABBCCDDEE01", message('1'));
    Publish(broker.port(), "fleet/elsewhere/BTtoMQTT/AABBCCDDEE02", message('2'));
    Publish(broker.port(), "fleet/theengs/BTtoMQTT/AABBCCDDEE03", message('3'));
    Publish(broker.port(), "fleet/theengs/BTtoMQTT/AABBCCDDEE03", message('3'));
    ASSERT_TRUE(SpinUntil([&] { return TotalCount(console.table) >= 2; }));
    SpinUntil([] { return false; }, 300);
    ASSERT_EQ(CountsByAddress(console.table),
              (std::map<std::string, int64_t>{{"AA:BB:CC:DD:EE:03", 2}}));
    EXPECT_STREQ(console.table[0].name, "Kettle");
    EXPECT_EQ(console.table[0].lastRssi, -61);
    ASSERT_EQ(console.pipeline.feed().sources().size(), 1u);
    EXPECT_EQ(console.pipeline.feed().sources()[0].name, "theengs");
    FleetCounts counts = console.source.subscriber().Counts();
    EXPECT_EQ(counts.jsonMessages, 2u);
    EXPECT_EQ(counts.jsonSkipped, 2u);
}

TEST(FleetBroker, AGatewayThatDiesIsLoggedOffline) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    Console console(LocalFleetOptions(broker.port()));
    ASSERT_TRUE(console.Start());
    // A gateway process with the will a publisher sets, killed without a goodbye.
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        close(input[1]);
        std::string port = std::to_string(broker.port());
        execlp("mosquitto_pub", "mosquitto_pub", "-h", "127.0.0.1", "-p", port.c_str(), "-q", "1",
               "-r", "-t", "fleet/doomed/LWT", "--will-topic", "fleet/doomed/LWT", "--will-payload",
               "offline", "--will-retain", "--will-qos", "1", "-k", "5", "-l", nullptr);
        _exit(127);
    }
    close(input[0]);
    ASSERT_EQ(write(input[1], "online\n", 7), 7);
    EXPECT_TRUE(SpinUntil([&] { return console.frontend.Logged("网关上线: doomed"); }));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(input[1]);
    EXPECT_TRUE(SpinUntil([&] { return console.frontend.Logged("网关离线: doomed"); }, 15000));
    EXPECT_FALSE(console.source.feeder().gateways().at("doomed"));

    // A gateway that ends cleanly says so itself.
    {
        SimGateway gateway(broker.port(), "tidy");
        EXPECT_TRUE(SpinUntil([&] { return console.frontend.Logged("网关上线: tidy"); }));
        gateway.Finish();
    }
    EXPECT_TRUE(SpinUntil([&] { return console.frontend.Logged("网关离线: tidy"); }));
}

}  // namespace
}  // namespace quorrel::testing
