// SPDX-License-Identifier: GPL-3.0-or-later
// A line on standard error that tells how far the reading of a long file has come, shown
// only when standard error is a terminal and only for a file whose size is known.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "capture/input_bytes.h"

namespace quorrel {

class ProgressLine {
public:
    ProgressLine(const InputBytes& in, std::FILE* out);
    // Called for each report; redraws the line four times a second at most.
    void Tick() {
        ++reports_;
        if (enabled_ && (reports_ & 0x3FF) == 0)
            MaybeDraw();
    }
    // Removes the line, so that what follows starts on a clean line.
    void Clear();

private:
    void MaybeDraw();

    const InputBytes& in_;
    std::FILE* out_;
    bool enabled_ = false;
    bool drawn_ = false;
    uint64_t reports_ = 0;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace quorrel
