// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/wall_clock.h"

#include <chrono>

namespace quorrel {

int64_t NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace quorrel
