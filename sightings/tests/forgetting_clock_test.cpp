// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/forgetting_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorrel {
namespace {

constexpr int64_t kS = 1'000'000;

// Each step is one report (its time, the steady clock and the wall clock when it came) and
// the time it counts as heard.
struct Step {
    int64_t reportUs;
    int64_t steadyUs;
    int64_t wallUs;
    int64_t heardUs;
};

TEST(ForgettingClock, FollowsReportsForwardAndTheSteadyClockBetweenThem) {
    const int64_t wall = 1'800'000'000 * kS;
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"live reports: their own times",
         {{wall, 0, wall, wall}, {wall + 2 * kS, 2 * kS, wall + 2 * kS, wall + 2 * kS}}},
        {"a replay at full speed runs ahead of the steady clock",
         {{1000 * kS, 0, wall, 1000 * kS}, {4600 * kS, 10, wall, 4600 * kS}}},
        {"a clock behind counts as heard now",
         {{wall, 0, wall, wall}, {wall - 3600 * kS, 5 * kS, wall, wall + 5 * kS}}},
        {"a time before 1970 counts as 1970", {{INT64_MIN, 0, wall, 0}, {-5, 1, wall, 1}}},
        {"a time far ahead of the wall clock moves it only to the wall clock and a little",
         {{wall, 0, wall, wall},
          {wall + 86400 * kS, kS, wall + kS, wall + kS + ForgettingClock::kFutureSlackUs},
          {wall + 2 * kS, 2 * kS, wall + 2 * kS, wall + 2 * kS + ForgettingClock::kFutureSlackUs}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgettingClock clock;
        for (const Step& step : c.steps)
            EXPECT_EQ(clock.Heard(step.reportUs, step.steadyUs, step.wallUs), step.heardUs);
    }
}

TEST(ForgettingClock, NowMovesOnWhileNoReportComes) {
    ForgettingClock clock;
    EXPECT_EQ(clock.Now(5, 777), 777);  // nothing heard yet: the wall clock
    clock.Heard(1000 * kS, 10 * kS, 2000 * kS);
    EXPECT_EQ(clock.Now(70 * kS, 9999 * kS), 1060 * kS);
    EXPECT_EQ(clock.Now(5 * kS, 9999 * kS), 1000 * kS);  // never backwards
}

}  // namespace
}  // namespace quorrel
