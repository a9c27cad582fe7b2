// SPDX-License-Identifier: GPL-3.0-or-later
// A console left running forgets an advertiser nobody heard for its time, and with it
// everything the program keeps for it: the table, the publishing state (throttle and
// discovery), the room choice and its hearings. Driven as the fleet drives it: gateways'
// BTtoMQTT messages through a real broker, and the program's own timers.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <functional>
#include <string>

#include "pipeline/pipeline_assembly.h"
#include "pipeline/testing/fleet_rig.h"
#include "publish/publish_tap.h"

namespace quorrel::testing {
namespace {

constexpr char kLeaving[] = "AA:BB:CC:DD:EE:01";
constexpr char kStaying[] = "AA:BB:CC:DD:EE:02";

void Hear(int port, const std::string& address, const std::string& name, int rssi) {
    std::string id = address;
    id.erase(std::remove(id.begin(), id.end(), ':'), id.end());
    ASSERT_TRUE(PublishByCommand(port, "fleet/kitchen/BTtoMQTT/" + id,
                                 R"({"id":")" + address + R"(","name":")" + name + R"(","rssi":)" +
                                     std::to_string(rssi) + "}"));
}

TEST(Forgetting, AnAdvertiserUnheardForItsTimeLeavesEveryStateOfTheProgram) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    FleetOptions fleet = LocalFleetOptions(broker.port());
    Console console(fleet);

    // The console publishes what it takes, as `--mqtt` does, under a prefix of its own so
    // that it does not take its own messages back as a gateway's.
    PipelineOptions options;
    // Long enough for the checks before it to see both advertisers held on a slow machine
    // (every message is sent by starting mosquitto_pub).
    constexpr int kForgetAfterSeconds = 6;
    options.forgetAfterSeconds = kForgetAfterSeconds;
    options.publish = true;
    options.publishing.broker.host = "127.0.0.1";
    options.publishing.broker.port = broker.port();
    options.publishing.prefix = "home";
    options.publishing.gateway = "console";
    options.publishing.discoveryPrefix = "homeassistant";
    CompleteDefaults(options.publishing);
    std::string captureError;
    PublishTap* publishing = AddTaps(console.pipeline, options, captureError).publishing;
    ASSERT_NE(publishing, nullptr);
    console.source.PublishRooms(&publishing->publisher());
    ASSERT_TRUE(console.Start());
    TestSubscriber::Setup setup;
    setup.port = broker.port();
    setup.topicFilter = "home/#";
    TestSubscriber published(setup);
    ASSERT_TRUE(published.Connect());

    const ConsoleRooms& rooms = console.source.rooms();
    // Each kind of state, asked whether it still holds an advertiser.
    struct Holder {
        const char* name;
        std::function<bool(const char* address)> holds;
    };
    const Holder holders[] = {
        {"the sighting table",
         [&](const char* address) { return console.table.Find(address).has_value(); }},
        {"the statistics rows",
         [&](const char* address) {
             const auto index = console.table.Find(address);
             return index && console.pipeline.session().statsRows().RowOfRecord(*index);
         }},
        {"the room choice's hearings",
         [&](const char* address) { return rooms.tracker().hearings().Find(address) != nullptr; }},
        {"the room choice",
         [&](const char* address) { return rooms.tracker().PresenceOf(address).has_value(); }},
    };

    // A report counts as heard when the console received it (a new console holds the
    // gateways' JSON for a moment before it takes it, with that time).
    const int64_t heardLeavingAtMs = QDateTime::currentMSecsSinceEpoch();
    Hear(broker.port(), kLeaving, "Leaving", -50);
    ASSERT_TRUE(SpinUntil([&] { return console.table.Find(kLeaving).has_value(); }));
    // The staying one is heard every 300 ms throughout.
    auto keepHearing = [&] { Hear(broker.port(), kStaying, "Staying", -60); };
    keepHearing();
    ASSERT_TRUE(SpinUntil([&] { return console.table.Find(kStaying).has_value(); }));
    ASSERT_TRUE(
        SpinUntil([&] { return publishing->publisher().Status().advertisersTracked == 2; }));
    for (const Holder& holder : holders)
        EXPECT_TRUE(holder.holds(kLeaving)) << holder.name;

    const std::string awayTopic = "home/console/BTtoMQTT/AABBCCDDEE01";
    bool forgotten = SpinUntil(
        [&] {
            static int64_t lastHeardMs = 0;
            const int64_t now = QDateTime::currentMSecsSinceEpoch();
            if (now - lastHeardMs >= 300) {
                keepHearing();
                lastHeardMs = now;
            }
            return !console.table.Find(kLeaving).has_value();
        },
        20000);
    ASSERT_TRUE(forgotten);
    // Within the sweep after its time, not before it.
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - heardLeavingAtMs, kForgetAfterSeconds * 1000);
    for (const Holder& holder : holders) {
        EXPECT_FALSE(holder.holds(kLeaving)) << holder.name;
        EXPECT_TRUE(holder.holds(kStaying)) << holder.name;
    }
    // The publishing thread let it go, and said it is away.
    EXPECT_TRUE(
        SpinUntil([&] { return publishing->publisher().Status().advertisersTracked == 1; }));
    EXPECT_TRUE(SpinUntil([&] {
        for (const ReceivedMessage& message : published.On(awayTopic)) {
            if (QJsonDocument::fromJson(QByteArray::fromStdString(message.payload))
                    .object()["state"]
                    .toString() == "offline")
                return true;
        }
        return false;
    }));
    EXPECT_EQ(console.pipeline.feed().forgotten(), 1u);
    console.source.Stop();
}

}  // namespace
}  // namespace quorrel::testing
