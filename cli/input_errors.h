// SPDX-License-Identifier: GPL-3.0-or-later
// How quorrel-cli tells of malformed input lines without flooding a terminal. A binary file
// read by mistake can hold hundreds of bad lines, each with long runs of raw bytes: the
// offending text is therefore quoted short with its unprintable bytes escaped, and only the
// first bad lines get a message of their own.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace quorrel {

// How many characters of an offending text a message quotes.
constexpr size_t kExcerptCharacters = 40;
// How many bad lines are told one by one before the rest are only counted.
constexpr long kShownBadLines = 20;

// The first kExcerptCharacters characters of `text` in double quotes, followed by "..." when
// the text goes on. Printable UTF-8 characters stay as they are and count as one character
// each. A backslash and a double quote are written "\\" and "\"", and every other byte (a
// control character, a byte that is not part of well-formed UTF-8, a character that reorders
// the text on a terminal) is written "\xNN"; each counts as one character.
std::string QuotedExcerpt(std::string_view text);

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
