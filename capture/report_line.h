// SPDX-License-Identifier: GPL-3.0-or-later
// One line of a capture of raw reports, as `quorrel-cli decode` reads it:
//
//   [@SECONDS[.mmm]] XX XX XX ...
//
// the bytes after the report ID in hex pairs separated by blanks (a log's hex dump line),
// optionally after the Unix time at which the report arrived. Blank lines and lines that
// start with ';' carry nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorrel {

struct ReportLine {
    enum class Kind { kNothing, kReport, kError };
    Kind kind = Kind::kNothing;
    std::optional<int64_t> timeMs;  // Unix milliseconds from the '@' field
    std::vector<uint8_t> bytes;
    std::string error;  // what is wrong, for kError; quotes the offending text short and escaped
};

ReportLine ParseReportLine(std::string_view line);

// Reads hex text to its end: `readLine(std::string&)` gives the next line without its line
// feed (false at the end), and every line that carries something (a report or an error) goes
// to `onLine(number, parsed)` with its number from 1. Stops early when `onLine` returns false.
// Every reader of hex text goes through here, so that they number and skip lines alike.
template <typename ReadLine, typename OnLine>
void ForEachReportLine(ReadLine&& readLine, OnLine&& onLine) {
    std::string line;
    for (uint64_t number = 1; readLine(line); ++number) {
        const ReportLine parsed = ParseReportLine(line);
        if (parsed.kind != ReportLine::Kind::kNothing && !onLine(number, parsed))
            return;
    }
}

}  // namespace quorrel
