// SPDX-License-Identifier: GPL-3.0-or-later
// Rooms on the broker: the console publishes each advertiser's room, retained, where Home
// Assistant finds it, gateways going away move it, and a gateway with --mqtt-rooms publishes
// its distances in the MQTT Room convention.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <set>

#include "pipeline/console_presence.h"
#include "pipeline/testing/fleet_rig.h"
#include "publish/advertiser_message.h"

namespace quorrel::testing {
namespace {

constexpr char kTag[] = "AA:BB:CC:DD:EE:01";
constexpr char kPresenceTopic[] = "fleet/presence/AABBCCDDEE01";

QJsonObject Json(const std::string& payload) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

// `gateway` hears the tag at `rssi`, as a BTtoMQTT gateway says it.
void Hear(int port, const std::string& gateway, int rssi) {
    ASSERT_TRUE(PublishByCommand(port, "fleet/" + gateway + "/BTtoMQTT/AABBCCDDEE01",
                                 std::string(R"({"id":")") + kTag + R"(","name":"Tag","rssi":)" +
                                     std::to_string(rssi) + "}"));
}

void SetOnline(int port, const std::string& gateway, bool online) {
    ASSERT_TRUE(
        PublishByCommand(port, "fleet/" + gateway + "/LWT", online ? "online" : "offline", true));
}

// Waits, with the console's event loop running, until the latest presence message
// `subscriber` has of the tag names `room`.
bool WaitForRoom(TestSubscriber& subscriber, const std::string& room) {
    return SpinUntil([&] {
        std::vector<ReceivedMessage> messages = subscriber.On(kPresenceTopic);
        return !messages.empty() &&
               Json(messages.back().payload)["room"].toString().toStdString() == room;
    });
}

// The same for the number of messages on `topic`.
bool WaitForCount(TestSubscriber& subscriber, const std::string& topic, size_t count) {
    return SpinUntil([&] { return subscriber.On(topic).size() >= count; });
}

// The kitchen hears the tag 30 dB louder than the hall, so the kitchen is its room from the
// first report on.
void PlaceTagInTheKitchen(int port, Console& console) {
    SetOnline(port, "kitchen", true);
    SetOnline(port, "hall", true);
    Hear(port, "kitchen", -50);
    ASSERT_TRUE(SpinUntil([&] { return TotalCount(console.table) >= 1; }));
    Hear(port, "hall", -80);
    ASSERT_TRUE(SpinUntil([&] { return TotalCount(console.table) >= 2; }));
}

TEST(RoomsBroker, TheConsolePublishesRoomsOnItsFleetBrokerAndGatewaysGoingAwayMoveThem) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    FleetOptions options = LocalFleetOptions(broker.port());
    options.connection.discoveryPrefix = "homeassistant";
    Console console(options);
    console.source.PublishRooms(nullptr);
    ASSERT_TRUE(console.Start());
    TestSubscriber::Setup setup;
    setup.port = broker.port();
    TestSubscriber live(setup);
    ASSERT_TRUE(live.Connect());

    PlaceTagInTheKitchen(broker.port(), console);
    ASSERT_TRUE(WaitForRoom(live, "kitchen"));
    const QJsonObject presence = Json(live.On(kPresenceTopic).back().payload);
    EXPECT_EQ(presence["id"].toString(), kTag);
    EXPECT_EQ(presence["rssi"].toInt(), -50);
    EXPECT_GT(presence["distance"].toDouble(), 0);
    EXPECT_TRUE(presence["since"].toString().endsWith('Z'));

    // A subscriber that comes later reads the room at once: it is retained.
    setup.topicFilter = "fleet/presence/+";
    TestSubscriber late(setup);
    ASSERT_TRUE(late.Connect());
    ASSERT_TRUE(late.WaitForCount(kPresenceTopic, 1));
    EXPECT_TRUE(late.On(kPresenceTopic)[0].retained);
    EXPECT_EQ(Json(late.On(kPresenceTopic)[0].payload)["room"].toString(), "kitchen");

    // Home Assistant's sensor of the room, available while the console's publisher is.
    const std::string stateTopic = OwnPresencePublishing(options.connection).stateTopic;
    const std::string config = "homeassistant/sensor/quorrel_AABBCCDDEE01_room/config";
    ASSERT_TRUE(WaitForCount(live, config, 1));
    const QJsonObject discovery = Json(live.On(config)[0].payload);
    EXPECT_EQ(discovery["state_topic"].toString(), kPresenceTopic);
    EXPECT_EQ(discovery["name"].toString(), "Tag room");
    EXPECT_EQ(discovery["availability_topic"].toString().toStdString(), stateTopic);
    ASSERT_TRUE(WaitForCount(live, stateTopic, 1));
    EXPECT_EQ(live.On(stateTopic)[0].payload, "online");

    // The kitchen's will: the tag is in the hall at once, and with the hall gone in no room.
    Hear(broker.port(), "hall", -80);
    SetOnline(broker.port(), "kitchen", false);
    EXPECT_TRUE(WaitForRoom(live, "hall"));
    SetOnline(broker.port(), "hall", false);
    EXPECT_TRUE(WaitForRoom(live, "not_home"));
    EXPECT_FALSE(Json(live.On(kPresenceTopic).back().payload).contains("rssi"));
    // One discovery config for the advertiser on this connection, however often it moved.
    EXPECT_EQ(live.On(config).size(), 1u);

    // The console's own publisher is no gateway to a console: only the two gateways are listed.
    std::set<std::string> gateways;
    for (const auto& [gateway, online] : console.source.feeder().gateways())
        gateways.insert(gateway);
    EXPECT_EQ(gateways, (std::set<std::string>{"hall", "kitchen"}));
    console.source.Stop();
    EXPECT_TRUE(SpinUntil([&] { return live.On(stateTopic).back().payload == "offline"; }));
}

// An advertiser that no gateway has heard for long is forgotten: a nameless one (a phone's
// random address, say) takes its retained room off the broker, a named one keeps "not_home".
TEST(RoomsBroker, ForgottenNamelessAdvertisersLeaveNoRetainedRoomBehind) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    const FleetOptions options = LocalFleetOptions(broker.port());
    Console console(options);
    ConsoleRoomsOptions quick;
    quick.choice.windowUs = 300'000;
    quick.tickMs = 100;
    quick.forgetAfterUs = 600'000;
    quick.forgetEveryUs = 200'000;
    ConsoleRooms rooms(console.pipeline, quick);
    Publisher publisher(OwnPresencePublishing(options.connection));
    publisher.Start();
    PublishPresence(rooms, console.table, publisher);
    ASSERT_TRUE(console.Start());
    TestSubscriber::Setup setup;
    setup.port = broker.port();
    setup.topicFilter = "fleet/presence/+";
    TestSubscriber live(setup);
    ASSERT_TRUE(live.Connect());

    const std::string nameless = "fleet/presence/AABBCCDDEE02";
    Hear(broker.port(), "kitchen", -50);
    ASSERT_TRUE(PublishByCommand(broker.port(), "fleet/kitchen/BTtoMQTT/AABBCCDDEE02",
                                 R"({"id":"AA:BB:CC:DD:EE:02","rssi":-60})"));
    // The window is short, so the rooms may already have been left by the time this looks.
    ASSERT_TRUE(WaitForCount(live, kPresenceTopic, 1));
    EXPECT_EQ(Json(live.On(kPresenceTopic)[0].payload)["room"].toString(), "kitchen");
    ASSERT_TRUE(WaitForCount(live, nameless, 1));
    EXPECT_EQ(Json(live.On(nameless)[0].payload)["room"].toString(), "kitchen");

    // Out of the window both leave their rooms; past the limit both are forgotten.
    ASSERT_TRUE(SpinUntil([&] {
        std::vector<ReceivedMessage> messages = live.On(nameless);
        return !messages.empty() && messages.back().payload.empty();
    }));
    ASSERT_TRUE(WaitForRoom(live, "not_home"));

    TestSubscriber late(setup);
    ASSERT_TRUE(late.Connect());
    ASSERT_TRUE(late.WaitForCount(kPresenceTopic, 1));
    SpinUntil([] { return false; }, 200);
    EXPECT_EQ(Json(late.On(kPresenceTopic).back().payload)["room"].toString(), "not_home");
    EXPECT_TRUE(late.On(nameless).empty());
    publisher.Stop();
}

TEST(RoomsBroker, AConsoleThatPublishesSendsRoomsThroughItsOwnPublisher) {
    TestBroker fleetBroker(BrokerSetup{});
    ASSERT_TRUE(fleetBroker.Start()) << fleetBroker.error();
    TestBroker publishBroker(BrokerSetup{});
    ASSERT_TRUE(publishBroker.Start()) << publishBroker.error();
    Console console(LocalFleetOptions(fleetBroker.port()));
    PublishOptions publishing;
    publishing.broker.host = "127.0.0.1";
    publishing.broker.port = publishBroker.port();
    publishing.prefix = "fleet";
    publishing.gateway = "desk";
    publishing.discoveryPrefix = "ha";
    CompleteDefaults(publishing);
    PublishTap& tap = AddPublishTap(console.pipeline, publishing);
    console.source.PublishRooms(&tap.publisher());
    ASSERT_TRUE(console.Start());
    TestSubscriber::Setup setup;
    setup.port = publishBroker.port();
    TestSubscriber published(setup);
    ASSERT_TRUE(published.Connect());
    setup.port = fleetBroker.port();
    setup.topicFilter = "fleet/presence/#";
    TestSubscriber fleet(setup);
    ASSERT_TRUE(fleet.Connect());

    PlaceTagInTheKitchen(fleetBroker.port(), console);
    ASSERT_TRUE(WaitForRoom(published, "kitchen"));
    const std::string config = "ha/sensor/quorrel_AABBCCDDEE01_room/config";
    ASSERT_TRUE(WaitForCount(published, config, 1));
    EXPECT_EQ(Json(published.On(config)[0].payload)["availability_topic"].toString(),
              "fleet/desk/LWT");
    EXPECT_TRUE(fleet.All().empty());
    tap.publisher().Stop();
}

TEST(RoomsBroker, AGatewayWithRoomsPublishesADistanceWheneverTheThrottleLetsAReportOut) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    TestSubscriber::Setup setup;
    setup.port = broker.port();
    setup.topicFilter = "fleet/#";
    TestSubscriber subscriber(setup);
    ASSERT_TRUE(subscriber.Connect());
    {
        SimGateway gateway(broker.port(), "den", false, "fleet", true);
        SpinUntil([] { return false; }, 100);
        gateway.Plug(1, 200, 10, 7);
        SpinUntil([] { return false; }, 1500);
        gateway.Finish();
    }
    std::map<std::string, int> distances;
    std::map<std::string, int> published;
    for (const ReceivedMessage& message : subscriber.All()) {
        if (message.topic.find("/BTtoMQTT/") != std::string::npos)
            ++published[Json(message.payload)["id"].toString().toStdString()];
        if (message.topic.rfind("fleet/rooms/", 0) != 0)
            continue;
        EXPECT_EQ(message.topic, "fleet/rooms/den");
        EXPECT_FALSE(message.retained);
        const QJsonObject room = Json(message.payload);
        EXPECT_GT(room["distance"].toDouble(), 0) << message.payload;
        ++distances[room["id"].toString().toStdString()];
    }
    ASSERT_FALSE(distances.empty());
    // One distance for each message the throttle let out, and no more.
    EXPECT_EQ(distances, published);
    bool named = false;
    for (const ReceivedMessage& message : subscriber.On("fleet/rooms/den"))
        named = named || !Json(message.payload)["name"].toString().isEmpty();
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace quorrel::testing
