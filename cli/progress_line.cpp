// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress_line.h"

#include <unistd.h>

namespace quorrel {

ProgressLine::ProgressLine(const InputBytes& in, std::FILE* out)
    : in_(in), out_(out), lastDraw_(std::chrono::steady_clock::now()) {
    enabled_ = in.TotalSize() > 0 && ::isatty(::fileno(out)) == 1;
}

void ProgressLine::MaybeDraw() {
    auto now = std::chrono::steady_clock::now();
    if (now - lastDraw_ < std::chrono::milliseconds(250))
        return;
    lastDraw_ = now;
    unsigned percent = static_cast<unsigned>(in_.Offset() * 100 / in_.TotalSize());
    std::fprintf(out_, "\r%3u%%  %llu reports", percent, static_cast<unsigned long long>(reports_));
    std::fflush(out_);
    drawn_ = true;
}

void ProgressLine::Clear() {
    if (drawn_) {
        std::fputs("\r\033[K", out_);
        std::fflush(out_);
        drawn_ = false;
    }
}

}  // namespace quorrel
