// SPDX-License-Identifier: GPL-3.0-or-later
// The RSSI at which a device is heard when several receivers hear it (a console's gateways,
// or a computer's scanners): the strongest of each receiver's latest report within a few
// seconds. A device by the door is "near the door" when the door's gateway hears it loudly,
// whatever the gateway in the next room hears at the same time; the weaker reports between
// the loud ones say nothing about it. With one receiver it is that receiver's latest report.
#pragma once

#include <cstdint>
#include <vector>

#include "feed/source_info.h"

namespace quorrel {

class StrongestHearing {
public:
    // A receiver's latest report counts for this long: about the median window of the rooms,
    // long enough to span the gaps between one gateway's reports of a beacon sending once a
    // second, short enough that a device walking away is soon weaker.
    static constexpr int64_t kWindowUs = 5'000'000;

    // `source` heard the device at `rssi` at `timeUs`; returns the strongest RSSI of the
    // receivers heard within the window. What is kept is one entry per receiver that heard
    // the device within the window, so it is bounded by the receivers and aged by the window.
    int Take(const SourceInfo* source, int rssi, int64_t timeUs);

private:
    struct Latest {
        const SourceInfo* source = nullptr;
        int rssi = 0;
        int64_t timeUs = 0;
    };
    std::vector<Latest> latest_;
};

}  // namespace quorrel
