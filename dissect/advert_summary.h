// SPDX-License-Identifier: GPL-3.0-or-later
// What an advertiser says of itself: the headline of the detail window. Its name and beacon
// are the advert's facts, as every other reader has them; the texts are those of the fields
// the dissection shows below.
#pragma once

#include <cstdint>
#include <string>

#include "decode/advert_facts.h"
#include "dissect/dissection.h"

namespace quorrel {

struct AdvertSummary {
    std::string name;      // the local name, empty without one
    std::string company;   // "Apple, Inc. (0x004C)" of manufacturer data, empty without
    std::string kind;      // "iBeacon", "Eddystone-UID", "AltBeacon", "BTHome", ... or empty
    std::string identity;  // the beacon's identity ("UUID 1234... major 1 minor 2"), or empty
};

// `dissection` and `facts` are of the advertising data at `block`.
AdvertSummary SummarizeAdvert(const Dissection& dissection, const AdvertFacts& facts,
                              const uint8_t* block);

}  // namespace quorrel
