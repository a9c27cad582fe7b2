// SPDX-License-Identifier: GPL-3.0-or-later
// What the console's link to the broker took, refused and dropped, as the window's fleet
// label and the end of quorrel-cli scan tell it.
#pragma once

#include <cstdint>
#include <string>

namespace quorrel {

struct FleetCounts {
    uint64_t batches = 0;          // raw batches read
    uint64_t rawReports = 0;       // reports in them that were taken
    uint64_t jsonMessages = 0;     // BTtoMQTT messages taken
    uint64_t jsonSkipped = 0;      // BTtoMQTT messages of raw gateways, or of gateways not chosen
    uint64_t badMessages = 0;      // batches or JSON that could not be read, and messages under a
                                   // gateway name that is none (fleet/fleet_names.h)
    uint64_t batchesRepeated = 0;  // batches received again and taken once (recent_batches.h)
    uint64_t eventsDropped = 0;    // reports beyond the inbox's bound, or their gateway's share
    uint64_t notesDropped = 0;     // gateway states and log notes beyond it
    // Reports with a value no real source gives (fleet/report_check.h, fleet/gateway_json.h),
    // or of a scanner whose name is none: never stored.
    uint64_t reportsRefused = 0;
    // Reports of scanners beyond FleetOptions' bounds on sources, and messages of gateways
    // beyond its bound on gateways.
    uint64_t reportsBeyondSources = 0;
    uint64_t messagesBeyondGateways = 0;
};

// What the console had to drop or refuse, as the user reads it ("1200 of the fleet's reports
// dropped: the console fell behind; 3 reports refused: impossible values"); empty when
// nothing was.
std::string FleetDropsText(const FleetCounts& counts);

}  // namespace quorrel
