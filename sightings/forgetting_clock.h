// SPDX-License-Identifier: GPL-3.0-or-later
// The time that forgetting goes by. Reports carry their own times: a replay at full speed
// runs hours of a capture in seconds, a gateway's clock may be off by minutes, and a hostile
// message may claim any time at all. This clock follows the reports' times where they move
// forward sensibly and the steady clock between reports, and never runs backwards, so that
// an advertiser counts as heard when the program heard it.
#pragma once

#include <cstdint>

namespace quorrel {

class ForgettingClock {
public:
    // A report's time further ahead of the wall clock than this moves the clock no further:
    // such a time comes from a wrong clock, and following it would forget everyone else.
    static constexpr int64_t kFutureSlackUs = 300'000'000;
    // Nor does one before 1970 move it back: the clock never reads less than 0.

    // Takes one report stamped `reportUs`, taken when the steady clock read `steadyUs` and
    // the wall clock `wallUs`; returns the time it counts as heard.
    int64_t Heard(int64_t reportUs, int64_t steadyUs, int64_t wallUs);
    // The clock's time now: the latest report's, moved on by the steady time since it came.
    // Before any report, the wall clock's.
    int64_t Now(int64_t steadyUs, int64_t wallUs) const;

private:
    bool started_ = false;
    int64_t latestUs_ = 0;
    int64_t steadyAtLatestUs_ = 0;
};

}  // namespace quorrel
