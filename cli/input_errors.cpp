// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_errors.h"

namespace quorrel {

BadLineReporter::BadLineReporter(std::FILE* err, std::FILE* output) : err_(err), output_(output) {}

void BadLineReporter::Add(long lineNumber, std::string_view message) {
    ++count_;
    if (count_ > kShownBadLines)
        return;
    std::fflush(output_);
    std::fprintf(err_, "line %ld: %.*s\n", lineNumber, static_cast<int>(message.size()),
                 message.data());
}

void BadLineReporter::Finish() {
    const long untold = count_ - kShownBadLines;
    if (untold <= 0)
        return;
    std::fflush(output_);
    std::fprintf(err_, "... %ld more bad line%s\n", untold, untold == 1 ? "" : "s");
}

}  // namespace quorrel
