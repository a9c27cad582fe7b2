// SPDX-License-Identifier: GPL-3.0-or-later
// The status a long-running program publishes of itself: its topic beside the program's state
// topic, the option that sets its interval, and a console's status through a real broker, which
// no console takes for a gateway's messages.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <string>
#include <vector>

#include "pipeline/console_presence.h"
#include "pipeline/pipeline_arguments.h"
#include "pipeline/service_status.h"
#include "pipeline/testing/fleet_rig.h"

namespace quorrel::testing {
namespace {

QJsonObject Json(const std::string& payload) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

TEST(ServiceStatus, ItsTopicIsBesideTheStateTopicOfTheGatewayOrTheConsole) {
    PublishOptions gateway;
    gateway.prefix = "site/hall";
    gateway.gateway = "gw7";
    EXPECT_EQ(ServiceStatusTopic(gateway), "site/hall/gw7/quorrel/status");
    PublishOptions fleet;
    fleet.prefix = "home";
    const PublishOptions console = OwnPresencePublishing(fleet);
    // "home/console/<host>/LWT" has its status on "home/console/<host>/quorrel/status".
    std::string expected = console.stateTopic;
    expected.replace(expected.size() - 3, 3, "quorrel/status");
    EXPECT_EQ(expected.rfind("home/console/", 0), 0u) << expected;
    EXPECT_EQ(ServiceStatusTopic(console), expected);
}

TEST(ServiceStatus, TheIntervalOption) {
    struct Case {
        const char* value;
        const char* error;  // empty: taken
        bool message;
        int intervalMs;
    } cases[] = {
        {"30", "", true, 30'000},           {"1.5", "", true, 1'500},
        {"0", "", false, 60'000},           {"0.5", "needs 0 (never)", true, 60'000},
        {"86401", "needs 0", true, 60'000}, {"x", "needs 0", true, 60'000},
    };
    for (const Case& c : cases) {
        PipelineOptions options;
        std::vector<std::string> args = {"--mqtt-status-interval", c.value};
        size_t i = 0;
        std::string error;
        TakePipelineArgument(args, i, options, error);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.value << ": " << error;
        EXPECT_EQ(error.empty(), *c.error == '\0') << c.value;
        EXPECT_EQ(options.statusMessage, c.message) << c.value;
        EXPECT_EQ(options.statusIntervalMs, c.intervalMs) << c.value;
    }
}

// A raw gateway and a console without --mqtt of its own, both saying how they are: the
// console's status goes out through its presence publisher with its inbox and the fleet's
// counts, and the gateway's status is read as nothing by the console.
TEST(ServiceStatus, AConsolesStatusCarriesTheFleetAndNoStatusIsTakenForAGateway) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    TestSubscriber::Setup setup;
    setup.port = broker.port();
    setup.topicFilter = "fleet/#";
    TestSubscriber live(setup);
    ASSERT_TRUE(live.Connect());

    PipelineOptions statusOptions;
    statusOptions.statusIntervalMs = 300;
    Console console(LocalFleetOptions(broker.port()));
    console.source.PublishRooms(nullptr);
    ASSERT_TRUE(console.Start());
    auto consoleStatus =
        StartServiceStatus(console.pipeline, statusOptions, nullptr, &console.source);
    SimGateway gateway(broker.port(), "gw");
    auto gatewayStatus = StartServiceStatus(gateway.pipeline, statusOptions, gateway.tap, nullptr);
    gateway.Plug(1, 200, 5, 7);

    // The latest status of each publisher, by topic.
    auto latest = [&] {
        std::map<std::string, QJsonObject> found;
        for (const ReceivedMessage& message : live.All()) {
            if (message.topic.size() > 15 &&
                message.topic.compare(message.topic.size() - 15, 15, "/quorrel/status") == 0)
                found[message.topic] = Json(message.payload);
        }
        return found;
    };
    ASSERT_TRUE(SpinUntil([&] {
        std::map<std::string, QJsonObject> found = latest();
        for (const auto& [topic, status] : found) {
            if (topic.rfind("fleet/console/", 0) == 0 &&
                status["fleet"].toObject()["raw_reports"].toInt() > 0 &&
                status["advertisers"].toInt() > 0)
                return found.count("fleet/gw/quorrel/status") == 1;
        }
        return false;
    })) << live.All().size()
        << " messages";

    for (const auto& [topic, status] : latest()) {
        if (topic == "fleet/gw/quorrel/status") {
            EXPECT_FALSE(status.contains("fleet")) << topic;
            continue;
        }
        const QJsonObject fleet = status["fleet"].toObject();
        EXPECT_EQ(fleet["gateways"].toInt(), 1);
        EXPECT_EQ(fleet["bad_messages"].toInt(), 0);
        const QJsonObject inbox = status["queues"].toObject()["fleet"].toObject();
        EXPECT_EQ(inbox["bound"].toDouble(), double(LocalFleetOptions(0).inboxLimit));
        EXPECT_EQ(inbox["dropped"].toInt(), 0);
        EXPECT_TRUE(status["queues"].toObject().contains("mqtt")) << "the presence publisher's";
    }
    // Only the gateway is one; neither status topic made a gateway or a report of its own.
    std::vector<std::string> gateways;
    for (const auto& [name, online] : console.source.feeder().gateways())
        gateways.push_back(name);
    EXPECT_EQ(gateways, std::vector<std::string>{"gw"});
    EXPECT_EQ(console.source.subscriber().Counts().badMessages, 0u);
    gatewayStatus.reset();
    consoleStatus.reset();
    gateway.Finish();
    console.source.Stop();
}

// A broker restarted without persistence has lost the retained status; the gateway sends it
// again as it reconnects, long before its next interval.
TEST(ServiceStatus, EveryNewConnectionGetsTheStatusAgain) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    const std::string topic = "fleet/gw/quorrel/status";
    SimGateway gateway(broker.port(), "gw", false);
    PipelineOptions options;  // a minute's interval
    auto status = StartServiceStatus(gateway.pipeline, options, gateway.tap, nullptr);
    TestSubscriber::Setup setup;
    setup.port = broker.port();
    setup.topicFilter = topic;
    {
        TestSubscriber first(setup);
        ASSERT_TRUE(first.Connect());
        ASSERT_TRUE(SpinUntil([&] { return !first.On(topic).empty(); }));
    }
    // Acknowledged, so that the next one is no QoS 1 repetition of it.
    ASSERT_TRUE(SpinUntil([&] { return gateway.tap->publisher().Status().queued == 0; }));
    broker.Stop();
    ASSERT_TRUE(broker.Start()) << broker.error();
    TestSubscriber second(setup);
    ASSERT_TRUE(second.Connect());
    EXPECT_TRUE(SpinUntil([&] { return !second.On(topic).empty(); }, 20000));
    status.reset();
    gateway.Finish(2000);
}

}  // namespace
}  // namespace quorrel::testing
