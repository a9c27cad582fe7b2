// SPDX-License-Identifier: GPL-3.0-or-later
// How quorrel-cli tells of malformed input lines without flooding a terminal. A binary file
// read by mistake can hold hundreds of bad lines: only the first bad lines get a message of
// their own (each quoting its text short, see capture/quoted_excerpt.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace quorrel {

// How many bad lines are told one by one before the rest are only counted.
constexpr long kShownBadLines = 20;

// Prints the messages of the bad lines of one input on `err`: "line N: MESSAGE" for the
// first kShownBadLines lines, and once the input is read, "... K more bad lines" for the K
// lines after them.
class BadLineReporter {
public:
    // `output` is flushed before each message so that a terminal shows both streams in the
    // order of the input.
    BadLineReporter(std::FILE* err, std::FILE* output);

    void Add(long lineNumber, std::string_view message);
    // Prints the summary line, if any lines went untold. Call once, after the last line.
    void Finish();

    long Count() const { return count_; }

private:
    std::FILE* err_;
    std::FILE* output_;
    long count_ = 0;
};

}  // namespace quorrel
