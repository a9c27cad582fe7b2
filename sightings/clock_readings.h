// SPDX-License-Identifier: GPL-3.0-or-later
// The two clocks a ForgettingClock reads, in microseconds.
#pragma once

#include <chrono>
#include <cstdint>

namespace quorrel {

inline int64_t SteadyNowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline int64_t WallNowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace quorrel
