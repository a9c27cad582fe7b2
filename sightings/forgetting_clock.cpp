// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/forgetting_clock.h"

#include <algorithm>

namespace quorrel {

int64_t ForgettingClock::Heard(int64_t reportUs, int64_t steadyUs, int64_t wallUs) {
    // Times before 1970 are no more believable, and would leave no room to count back from.
    const int64_t believed = std::max<int64_t>(0, std::min(reportUs, wallUs + kFutureSlackUs));
    const int64_t heard = started_ ? std::max(Now(steadyUs, wallUs), believed) : believed;
    started_ = true;
    latestUs_ = heard;
    steadyAtLatestUs_ = steadyUs;
    return heard;
}

int64_t ForgettingClock::Now(int64_t steadyUs, int64_t wallUs) const {
    if (!started_)
        return wallUs;
    return latestUs_ + std::max<int64_t>(0, steadyUs - steadyAtLatestUs_);
}

}  // namespace quorrel
