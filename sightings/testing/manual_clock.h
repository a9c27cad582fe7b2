// SPDX-License-Identifier: GPL-3.0-or-later
// The clock the tests, benchmarks and fuzzers drive: its wall time is what they set, so that
// the times a session shows come out the same on every run.
#pragma once

#include <atomic>
#include <cstdint>

#include "sightings/sightings_session.h"

namespace quorrel {

// 2022-01-01 00:00:00 UTC: where a test's clock starts unless it says otherwise.
inline constexpr int64_t kManualClockStartMs = 1'640'995'200'000;

class ManualClock : public Clock {
public:
    // Where SteadyUs comes from.
    enum class Steady {
        kSystem,      // the system's steady clock, as in a running program
        kFollowsNow,  // nowMs in microseconds: both move together, and only when set
        kOwn,         // steadyUs, which the test moves apart from the wall time
    };

    // `stepMs` moves the wall time on by that much at every reading (0: it stays).
    explicit ManualClock(int64_t startMs = kManualClockStartMs, Steady steady = Steady::kSystem,
                         int64_t stepMs = 0)
        : nowMs(startMs), steady_(steady), stepMs_(stepMs) {}
    ManualClock(const ManualClock& other) { *this = other; }
    ManualClock& operator=(const ManualClock& other) {
        nowMs = other.nowMs.load();
        steadyUs = other.steadyUs.load();
        steady_ = other.steady_;
        stepMs_ = other.stepMs_;
        return *this;
    }

    int64_t NowMs() override { return stepMs_ == 0 ? nowMs.load() : nowMs += stepMs_; }
    int64_t SteadyUs() override {
        switch (steady_) {
            case Steady::kFollowsNow:
                return nowMs * 1000;
            case Steady::kOwn:
                return steadyUs;
            case Steady::kSystem:
                break;
        }
        return Clock::SteadyUs();
    }

    // Atomic: the scanners' reader threads stamp their reports with it as well.
    std::atomic<int64_t> nowMs;
    std::atomic<int64_t> steadyUs{0};

private:
    Steady steady_ = Steady::kSystem;
    int64_t stepMs_ = 0;
};

}  // namespace quorrel
