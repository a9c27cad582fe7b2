// SPDX-License-Identifier: GPL-3.0-or-later
// One advertiser heard since start-up or the last Clear.
#pragma once

#include <cstdint>

namespace quorrel {

// A plain fixed-width record: the texts are zero-terminated and cut to their fields.
struct SightingRecord {
    char mac[20] = {};  // the address text, the record's key
    int32_t lastRssi = 0;
    int32_t minRssi = 0;
    int32_t maxRssi = 0;
    int32_t count = 0;
    int64_t firstSeen = 0;  // time_t seconds
    int64_t lastSeen = 0;
    uint8_t isBeacon = 0;  // 1 once a beacon remark was stored
    char name[32] = {};    // the advertised name, as the advertiser's bytes
    char remark[128] = {};
};

}  // namespace quorrel
