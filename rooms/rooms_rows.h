// SPDX-License-Identifier: GPL-3.0-or-later
// The Rooms tab as plain data: one row per advertiser that two or more gateways have heard,
// with its room and the smoothed RSSI in each room. The window's model wraps it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rooms/room_choice.h"

namespace quorrel {

struct RoomsRow {
    // What the row follows: the address, or a known device's name, which stays while the
    // device changes its address. The rows are by key.
    std::string key;
    std::string address;  // a known device's: the address it was heard from last
    std::string name;     // a known device's: its name in the devices file
    std::string room;     // empty: in no room now
    // One per column of RoomsRows::gateways: the smoothed RSSI the room choice sees, nothing
    // where that gateway has not heard it within the window or is offline.
    std::vector<std::optional<double>> rssi;
};

struct RoomsRows {
    std::vector<std::string> gateways;  // the columns: every gateway that heard a row, by name
    std::vector<RoomsRow> rows;         // by key
};

// The advertiser's name as the console knows it (the sighting table's), or empty.
using NameOf = std::function<std::string(const std::string& address)>;

RoomsRows BuildRoomsRows(const RoomTracker& tracker, int64_t nowUs, const NameOf& nameOf);

}  // namespace quorrel
