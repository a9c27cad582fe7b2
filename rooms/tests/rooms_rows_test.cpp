// SPDX-License-Identifier: GPL-3.0-or-later
// The Rooms tab's rows: advertisers two or more gateways hear, and a column per gateway.
#include "rooms/rooms_rows.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

constexpr int64_t kSecond = 1'000'000;

TEST(RoomsRows, AdvertisersHeardByTwoOrMoreGatewaysWithTheirRssiPerRoom) {
    RoomTracker tracker;
    // Heard by the kitchen first, then by the office at two values, so that the office's
    // median is their mean.
    tracker.Take("00:00:00:00:00:0B", "kitchen", -55, 7 * kSecond);
    tracker.Take("00:00:00:00:00:0B", "office", -70, 7 * kSecond);
    tracker.Take("00:00:00:00:00:0B", "office", -67, 8 * kSecond);
    // Heard by the kitchen alone: not a row.
    tracker.Take("00:00:00:00:00:0C", "kitchen", -40, 2 * kSecond);
    // Heard by the attic, and long ago by the hall: the hall's cell is empty.
    tracker.Take("00:00:00:00:00:0A", "hall", -80, 1);
    tracker.Take("00:00:00:00:00:0A", "attic", -60, 8 * kSecond);

    auto nameOf = [](const std::string& address) {
        return address == "00:00:00:00:00:0B" ? std::string("Tag") : std::string();
    };
    RoomsRows rooms = BuildRoomsRows(tracker, 9 * kSecond, nameOf);

    EXPECT_EQ(rooms.gateways, (std::vector<std::string>{"attic", "hall", "kitchen", "office"}));
    ASSERT_EQ(rooms.rows.size(), 2u);
    const RoomsRow& a = rooms.rows[0];
    EXPECT_EQ(a.address, "00:00:00:00:00:0A");
    EXPECT_EQ(a.name, "");
    EXPECT_EQ(a.room, "attic");
    EXPECT_EQ(a.rssi, (std::vector<std::optional<double>>{-60.0, std::nullopt, std::nullopt,
                                                          std::nullopt}));
    const RoomsRow& b = rooms.rows[1];
    EXPECT_EQ(b.address, "00:00:00:00:00:0B");
    EXPECT_EQ(b.name, "Tag");
    EXPECT_EQ(b.room, "kitchen");
    EXPECT_EQ(b.rssi,
              (std::vector<std::optional<double>>{std::nullopt, std::nullopt, -55.0, -68.5}));

    // An offline gateway's cells are empty as well.
    tracker.SetGatewayOnline("kitchen", false, 9 * kSecond);
    rooms = BuildRoomsRows(tracker, 9 * kSecond, nameOf);
    EXPECT_EQ(rooms.rows[1].room, "office");
    EXPECT_FALSE(rooms.rows[1].rssi[2]);
}

}  // namespace
}  // namespace quorrel
