// SPDX-License-Identifier: GPL-3.0-or-later
// What an advertiser says of itself, read from the dissection of one advert: the headline
// of the detail window.
#pragma once

#include <cstdint>
#include <string>

#include "dissect/dissection.h"

namespace quorrel {

struct AdvertSummary {
    std::string name;      // the local name, empty without one
    std::string company;   // "Apple, Inc. (0x004C)" of manufacturer data, empty without
    std::string kind;      // "iBeacon", "Eddystone-UID", "AltBeacon", "BTHome", ... or empty
    std::string identity;  // the beacon's identity ("UUID 1234... major 1 minor 2"), or empty
};

AdvertSummary SummarizeAdvert(const Dissection& dissection, const uint8_t* block);

}  // namespace quorrel
