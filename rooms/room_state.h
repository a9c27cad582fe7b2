// SPDX-License-Identifier: GPL-3.0-or-later
// Where the room choice stands for one advertiser.
#pragma once

#include <cstdint>

namespace quorrel {

struct RoomState {
    static constexpr int kNoRoom = -1;

    int room = kNoRoom;   // the gateway id of its room
    int64_t sinceUs = 0;  // when it entered the room (or left the last one)
    double rssi = 0;      // the room's smoothed RSSI at the latest evaluation
    // When another gateway began to be louder than the room by the margin; the room changes
    // once that has lasted the dwell time.
    bool challenged = false;
    int64_t challengedSinceUs = 0;
};

}  // namespace quorrel
