// SPDX-License-Identifier: GPL-3.0-or-later
// A gateway's distance messages as Home Assistant's MQTT Room integration reads them.
#include "publish/room_presence.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

constexpr char kBeacon[] = "6B:CD:FE:4D:AB:10";

TEST(RoomPresence, RoomConventionDistance) {
    OutgoingMessage message = RoomPresenceMessage("home", "kitchen", kBeacon, "Tag", -61);
    EXPECT_EQ(message.topic, "home/rooms/kitchen");
    EXPECT_EQ(message.payload, R"({"id":"6B:CD:FE:4D:AB:10","name":"Tag","distance":2.75})");
    EXPECT_FALSE(message.retain);
    EXPECT_EQ(RoomPresenceMessage("home", "kitchen", kBeacon, "", -75).payload,
              R"({"id":"6B:CD:FE:4D:AB:10","distance":10})");
    // Centimetres as written, not the binary fraction nearest to them.
    EXPECT_EQ(RoomPresenceMessage("home", "kitchen", kBeacon, "", -60).payload,
              R"({"id":"6B:CD:FE:4D:AB:10","distance":2.51})");
}

}  // namespace
}  // namespace quorrel
