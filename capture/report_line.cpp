// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/report_line.h"

#include "capture/quoted_excerpt.h"
#include "decode/hex_text.h"

namespace quorrel {

namespace {

// Latest accepted clock: the last second of the year 9999, so that the milliseconds fit
// in 64 bits and the calendar functions can split it.
constexpr int64_t kLatestSecond = 253402300799;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits at blanks; a capture written on Windows may end its lines with "\r".
std::vector<std::string_view> Fields(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        size_t start = pos;
        while (pos < line.size() && !IsBlank(line[pos]))
            ++pos;
        if (pos > start)
            fields.push_back(line.substr(start, pos - start));
    }
    return fields;
}

ReportLine Error(std::string text) {
    ReportLine result;
    result.kind = ReportLine::Kind::kError;
    result.error = std::move(text);
    return result;
}

// "@SECONDS" or "@SECONDS.mmm" with exactly three millisecond digits.
std::optional<int64_t> ParseClock(std::string_view field) {
    field.remove_prefix(1);
    size_t dot = field.find('.');
    std::string_view seconds = field.substr(0, dot);
    if (seconds.empty() || seconds.size() > 12)
        return std::nullopt;
    int64_t value = 0;
    for (char c : seconds) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kLatestSecond)
        return std::nullopt;
    int64_t millis = 0;
    if (dot != std::string_view::npos) {
        std::string_view fraction = field.substr(dot + 1);
        if (fraction.size() != 3)
            return std::nullopt;
        for (char c : fraction) {
            if (!IsDigit(c))
                return std::nullopt;
            millis = millis * 10 + (c - '0');
        }
    }
    return value * 1000 + millis;
}

}  // namespace

ReportLine ParseReportLine(std::string_view line) {
    std::vector<std::string_view> fields = Fields(line);
    ReportLine result;
    if (fields.empty() || fields.front().front() == ';')
        return result;

    size_t first = 0;
    if (fields.front().front() == '@') {
        result.timeMs = ParseClock(fields.front());
        if (!result.timeMs) {
            return Error("bad clock " + QuotedExcerpt(fields.front()) +
                         " (expected @SECONDS or @SECONDS.mmm)");
        }
        first = 1;
    }
    if (first == fields.size())
        return Error("no report bytes");
    for (size_t i = first; i < fields.size(); ++i) {
        std::string_view pair = fields[i];
        if (pair.size() != 2 || HexDigitValue(pair[0]) > 15 || HexDigitValue(pair[1]) > 15) {
            return Error("not a hex byte: " + QuotedExcerpt(pair));
        }
        result.bytes.push_back(
            static_cast<uint8_t>(HexDigitValue(pair[0]) * 16 + HexDigitValue(pair[1])));
    }
    result.kind = ReportLine::Kind::kReport;
    return result;
}

}  // namespace quorrel
