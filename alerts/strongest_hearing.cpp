// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/strongest_hearing.h"

#include <algorithm>

namespace quorrel {

int StrongestHearing::Take(const SourceInfo* source, int rssi, int64_t timeUs) {
    latest_.erase(std::remove_if(latest_.begin(), latest_.end(),
                                 [source, timeUs](const Latest& latest) {
                                     return latest.source == source ||
                                            timeUs - latest.timeUs >= kWindowUs;
                                 }),
                  latest_.end());
    latest_.push_back({source, rssi, timeUs});
    int strongest = rssi;
    for (const Latest& latest : latest_)
        strongest = std::max(strongest, latest.rssi);
    return strongest;
}

}  // namespace quorrel
