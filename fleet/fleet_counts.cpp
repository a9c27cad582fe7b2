// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/fleet_counts.h"

namespace quorrel {

std::string FleetDropsText(const FleetCounts& counts) {
    std::string text;
    auto add = [&](uint64_t count, const char* what) {
        if (count == 0)
            return;
        text += (text.empty() ? "" : "; ") + std::to_string(count) + what;
    };
    add(counts.eventsDropped, " of the fleet's reports dropped: the console fell behind");
    add(counts.reportsRefused, " reports refused: impossible values");
    add(counts.badMessages, " messages refused: unreadable");
    add(counts.reportsBeyondSources, " reports refused: more scanners than the console keeps");
    add(counts.messagesBeyondGateways, " messages refused: more gateways than the console keeps");
    return text;
}

}  // namespace quorrel
