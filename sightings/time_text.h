// SPDX-License-Identifier: GPL-3.0-or-later
// The time texts of the views and the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sightings/regional_settings.h"

namespace quorrel {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1 to 12
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int weekday = 4;   // 0 = Sunday
    std::string zone;  // abbreviation of the time zone
};

// Splits Unix time in milliseconds into local calendar fields (the system's time zone).
LocalDateTime ToLocalDateTime(int64_t epochMs);

// "%d-%d-%d %d:%d:%d" of a stored time, no field padded: 2021-4-9 8:5:3.
std::string TimeText(int64_t epochSeconds);

// Applies one date or time pattern of the regional settings.
std::string FormatDateTimePattern(const LocalDateTime& when, std::string_view pattern);

// The default date-time text: the short date, then a blank and the long time unless the
// time is exactly 00:00:00.
std::string DateTimeText(const LocalDateTime& when, const RegionalSettings& regional);

// The clock texts, from one reading of the clock (Unix milliseconds). NowTextMs puts the
// milliseconds right after the seconds ("8:05:03 045", "8:05:03 045 AM"), or at the end of
// the text when the time has no seconds or is not shown (midnight: "2022-1-1 007").
std::string NowText(int64_t epochMs, const RegionalSettings& regional);
std::string NowTextMs(int64_t epochMs, const RegionalSettings& regional);

// A system's time format without its time zone ("HH:mm:ss t" -> "HH:mm:ss",
// "t HH:mm:ss" -> "HH:mm:ss"): the views show local times, and a zone name only widens
// the column.
std::string WithoutTimeZone(std::string_view pattern);

}  // namespace quorrel
