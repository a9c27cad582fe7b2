// SPDX-License-Identifier: GPL-3.0-or-later
// The presence messages as a subscriber and Home Assistant read them, byte for byte.
#include "rooms/presence_messages.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

constexpr char kBeacon[] = "6B:CD:FE:4D:AB:10";
constexpr int64_t kNewYear = 1'767'225'600'000'000;  // 2026-01-01T00:00:00Z

TEST(PresenceMessages, IsoTimesInWholeUtcSeconds) {
    EXPECT_EQ(IsoUtcText(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(IsoUtcText(kNewYear + 61'999'999), "2026-01-01T00:01:01Z");
    EXPECT_EQ(IsoUtcText(-1), "1969-12-31T23:59:59Z");
}

TEST(PresenceMessages, PresenceInARoomAndInNone) {
    OutgoingMessage message = PresenceMessage("home", kBeacon, {"kitchen", kNewYear, -61.4});
    EXPECT_EQ(message.topic, "home/presence/6BCDFE4DAB10");
    EXPECT_EQ(message.payload,
              R"({"id":"6B:CD:FE:4D:AB:10","room":"kitchen","rssi":-61,"distance":2.75,)"
              R"("since":"2026-01-01T00:00:00Z"})");
    EXPECT_TRUE(message.retain);

    EXPECT_EQ(PresencePayload(kBeacon, {"", kNewYear, std::nullopt}),
              R"({"id":"6B:CD:FE:4D:AB:10","room":"not_home","since":"2026-01-01T00:00:00Z"})");
    // A gateway named with characters JSON must escape still gives valid JSON.
    EXPECT_EQ(PresencePayload(kBeacon, {"the \"den\"", 0, -50.0}),
              R"({"id":"6B:CD:FE:4D:AB:10","room":"the \"den\"","rssi":-50,"distance":1,)"
              R"("since":"1970-01-01T00:00:00Z"})");
}

// A known device's room is on its name's topic, with the address it uses now beside it.
TEST(PresenceMessages, AKnownDeviceByItsName) {
    OutgoingMessage message =
        IdentityPresenceMessage("home", "front door tag", kBeacon, {"hall", kNewYear, -50.0});
    EXPECT_EQ(message.topic, "home/presence/front_door_tag");
    EXPECT_EQ(message.payload,
              R"({"id":"front door tag","identity":"front door tag","address":"6B:CD:FE:4D:AB:10",)"
              R"("room":"hall","rssi":-50,"distance":1,"since":"2026-01-01T00:00:00Z"})");
    EXPECT_TRUE(message.retain);
}

TEST(PresenceMessages, DiscoveryOfTheRoomSensor) {
    PresenceTopics topics;
    topics.availabilityTopic = "home/console/LWT";
    OutgoingMessage message = PresenceDiscoveryMessage(topics, kBeacon, "Tag \"A\"");
    EXPECT_EQ(message.topic, "homeassistant/sensor/quorrel_6BCDFE4DAB10_room/config");
    EXPECT_EQ(message.payload,
              R"({"name":"Tag \"A\" room","unique_id":"quorrel_6BCDFE4DAB10_room",)"
              R"("state_topic":"home/presence/6BCDFE4DAB10",)"
              R"("json_attributes_topic":"home/presence/6BCDFE4DAB10",)"
              R"("value_template":"{{ value_json.room }}","icon":"mdi:home-map-marker",)"
              R"("availability_topic":"home/console/LWT",)"
              R"("device":{"identifiers":["quorrel_6BCDFE4DAB10"],"name":"Tag \"A\""}})");
    EXPECT_TRUE(message.retain);

    // An address field the scanner sent oddly makes neither a new topic level nor a bad id.
    topics.availabilityTopic.clear();
    message = PresenceDiscoveryMessage(topics, "A/B+C", "x");
    EXPECT_EQ(message.topic, "homeassistant/sensor/quorrel_A_B_C_room/config");
    EXPECT_EQ(message.payload.find("availability"), std::string::npos);
}

}  // namespace
}  // namespace quorrel
