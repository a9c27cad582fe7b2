// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/history_period.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace quorrel {

namespace {

// Turns the text of a period bound into Unix time in microseconds. ParsePeriodBound tries a
// duration back from the given time first, then a local date and time, and sets the error text
// only when both fail. The two forms cannot be confused, as the '-' after a date's year is no
// unit.
constexpr int64_t kSecondUs = 1'000'000;

int64_t UnitSeconds(char unit) {
    switch (unit) {
        case 's':
            return 1;
        case 'm':
            return 60;
        case 'h':
            return 3600;
        case 'd':
            return 86400;
        case 'w':
            return 7 * 86400;
        default:
            // Zero marks an unknown unit, which ParseDuration rejects.
            return 0;
    }
}

// A sum of numbers with units; false for anything else.
bool ParseDuration(const std::string& text, int64_t& seconds) {
    seconds = 0;
    size_t i = 0;
    if (text.empty())
        return false;
    while (i < text.size()) {
        int64_t number = 0;
        size_t digits = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            if (++digits > 9)
                return false;  // longer than anyone means, and it keeps the sum in range
            number = number * 10 + (text[i] - '0');
        }
        // Rejects a unit without a number ("h") and a number without a unit ("90"). The end is
        // tested before text[i] is read.
        if (digits == 0 || i == text.size() || UnitSeconds(text[i]) == 0)
            return false;
        // "1h30m" adds 3600 and then 30 * 60, which gives 5400 seconds.
        seconds += number * UnitSeconds(text[i++]);
    }
    return true;
}

// A local date, with an optional time after a blank or 'T'.
bool ParseLocalTime(const std::string& text, int64_t& us) {
    std::tm when{};
    int consumed = 0;
    char separator = 0;
    // Each %n stores how far the scan got without counting as a field. "2026-12-16 08:00" gives 6
    // fields and 16 characters; "2026-12-16 08" stops with consumed still at 10, so the length
    // check refuses it, as it does trailing text.
    int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%n%c%2d:%2d%n:%2d%n", &when.tm_year,
                             &when.tm_mon, &when.tm_mday, &consumed, &separator, &when.tm_hour,
                             &when.tm_min, &consumed, &when.tm_sec, &consumed);
    if (fields < 3 || static_cast<size_t>(consumed) != text.size())
        return false;
    if (fields > 3 && fields < 6)
        return false;
    if (fields >= 4 && separator != ' ' && separator != 'T')
        return false;
    if (when.tm_mon < 1 || when.tm_mon > 12 || when.tm_mday < 1 || when.tm_mday > 31 ||
        when.tm_hour > 23 || when.tm_min > 59 || when.tm_sec > 60)
        return false;
    // std::tm counts years from 1900 and months from 0.
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    when.tm_isdst = -1;  // the zone's rules say whether summer time applies
    std::time_t seconds = std::mktime(&when);
    if (seconds == static_cast<std::time_t>(-1))
        return false;
    us = static_cast<int64_t>(seconds) * kSecondUs;
    return true;
}

}  // namespace

std::optional<int64_t> ParsePeriodBound(const std::string& text, int64_t nowUs,
                                        std::string& error) {
    int64_t seconds = 0;
    if (ParseDuration(text, seconds))
        return nowUs - seconds * kSecondUs;
    int64_t us = 0;
    if (ParseLocalTime(text, us))
        return us;
    error = "\"" + text +
            "\" is neither a duration (90s, 15m, 2h, 1d, 1w, 1h30m) nor a local time "
            "(2026-12-16, 2026-12-16 08:00, 2026-12-16T08:00:05)";
    return std::nullopt;
}

}  // namespace quorrel
