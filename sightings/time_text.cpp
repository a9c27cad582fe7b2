// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/time_text.h"

#include <cstdio>
#include <ctime>

namespace quorrel {

namespace {

// English whatever the system language. The short forms are cut from these as their first three
// letters, "Sep" from "September".
const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
// Starts with Sunday, because tm_wday counts from Sunday as 0.
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// Both variants fill the caller's struct, whereas std::localtime returns shared storage that
// another call overwrites. Mind the argument order, which is reversed between the two.
std::tm LocalTm(std::time_t t) {
    std::tm fields{};
#ifdef _WIN32
    localtime_s(&fields, &t);
#else
    localtime_r(&t, &fields);
#endif
    return fields;
}

// Pads with zeros up to width but never cuts: 5 with width 2 gives "05", 12 with width 1 gives
// "12".
std::string Number(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// How many times the letter at `pos` repeats, at most `most`.
size_t RunLength(std::string_view pattern, size_t pos, size_t most) {
    // The letter at pos counts itself, so pos must lie inside the pattern. What exceeds the limit
    // is left for the next round: "HHH" with a limit of 2 is read as "HH" and then "H".
    size_t n = 1;
    while (pos + n < pattern.size() && pattern[pos + n] == pattern[pos] && n < most)
        ++n;
    return n;
}

// Midnight and noon both read 12; 20 becomes 8.
int Hour12(int hour) {
    return hour % 12 == 0 ? 12 : hour % 12;
}

// Text in single quotes is taken as it stands; "''" is one quote, both outside and inside
// quoted text (as in "HH 'o''clock'"). Advances `pos` past the closing quote.
std::string QuotedText(std::string_view pattern, size_t& pos) {
    ++pos;
    // A quote right after the opening one is the escape and not an empty quoted text, so "''" ends
    // here with one quote.
    if (pos < pattern.size() && pattern[pos] == '\'') {
        ++pos;
        return "'";
    }
    std::string text;
    // For 'o''clock' this takes the o, turns the doubled quote into one, takes "clock" and stops
    // at the single quote. Without a closing quote the loop runs to the end of the pattern and
    // keeps all of it.
    while (pos < pattern.size()) {
        if (pattern[pos] != '\'') {
            text += pattern[pos++];
        } else if (pos + 1 < pattern.size() && pattern[pos + 1] == '\'') {
            text += '\'';
            pos += 2;
        } else {
            ++pos;  // the closing quote
            break;
        }
    }
    return text;
}

// Only the plain space counts; a tab or a no-break space beside a removed zone stays.
bool IsBlank(char c) {
    return c == ' ';
}

// The end of the quoted text that starts at `pos` (one past its closing quote).
size_t QuotedEnd(std::string_view pattern, size_t pos) {
    // Runs QuotedText on a copy of the position, so that finding the end and printing the text
    // can't disagree about escapes.
    size_t end = pos;
    QuotedText(pattern, end);
    return end;
}

// Where the milliseconds go in `pattern`: after the last seconds field and the characters
// that belong to it (the "秒" of "ss秒"), before a blank or quoted text; npos when the
// pattern has no seconds.
size_t MillisecondsPlace(std::string_view pattern) {
    size_t place = std::string_view::npos;
    size_t pos = 0;
    while (pos < pattern.size()) {
        // Quoted text is skipped whole, as an s inside it is a plain letter and no seconds field.
        if (pattern[pos] == '\'') {
            pos = QuotedEnd(pattern, pos);
            continue;
        }
        if (pattern[pos] != 's') {
            ++pos;
            continue;
        }
        pos += RunLength(pattern, pos, 2);
        // A unit written in another script right after the seconds stays with them.
        while (pos < pattern.size() && static_cast<unsigned char>(pattern[pos]) >= 0x80)
            ++pos;
        // In UTF-8 every byte of a non-ASCII character is 0x80 or above, so "秒" is passed whole
        // and an insertion here can't split it. The cast matters where char is signed and such
        // bytes are negative. A later seconds field overwrites the place.
        place = pos;
    }
    return place;
}

}  // namespace

// Copies the pattern except for unquoted runs of t. In "h:mm:ss [t]" the bracket already copied is
// taken back, the closing one skipped and the blank before them removed, leaving "h:mm:ss". A
// closing bracket goes only if an opening one went.
std::string WithoutTimeZone(std::string_view pattern) {
    std::string out;
    size_t pos = 0;
    while (pos < pattern.size()) {
        // Copied with its quotes, because the result is used as a pattern again; the t in 'at' is
        // no zone.
        if (pattern[pos] == '\'') {
            const size_t end = QuotedEnd(pattern, pos);
            out.append(pattern.substr(pos, end - pos));
            pos = end;
            continue;
        }
        if (pattern[pos] != 't') {
            out += pattern[pos++];
            continue;
        }
        // The zone goes with the brackets around it ("[t]", "(t)") and a blank beside it.
        pos += RunLength(pattern, pos, 16);
        if (!out.empty() && (out.back() == '[' || out.back() == '(')) {
            out.pop_back();
            if (pos < pattern.size() && (pattern[pos] == ']' || pattern[pos] == ')'))
                ++pos;
        }
        // Just one blank goes, preferably the one before, so fields on both sides of a zone stay
        // apart. The one after goes when none stands before, as in "t HH:mm:ss".
        if (!out.empty() && IsBlank(out.back()))
            out.pop_back();
        else if (pos < pattern.size() && IsBlank(pattern[pos]))
            ++pos;
    }
    return out;
}

LocalDateTime ToLocalDateTime(int64_t epochMs) {
    int64_t seconds = epochMs / 1000;
    int64_t millis = epochMs % 1000;
    // Division rounds toward zero, so times before 1970 need a correction: -1 ms gives second 0
    // and -1 ms, which becomes second -1 and 999 ms. The milliseconds thus stay within 0 to 999.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    std::tm fields = LocalTm(static_cast<std::time_t>(seconds));
    LocalDateTime when;
    // struct tm counts years from 1900 and months from 0.
    when.year = fields.tm_year + 1900;
    when.month = fields.tm_mon + 1;
    when.day = fields.tm_mday;
    when.hour = fields.tm_hour;
    when.minute = fields.tm_min;
    when.second = fields.tm_sec;
    when.millisecond = static_cast<int>(millis);
    when.weekday = fields.tm_wday;
    // LocalTm has set the daylight-saving flag, so %Z names the zone as it is called at that
    // moment, summer or winter.
    char zone[64] = {};
    std::strftime(zone, sizeof zone, "%Z", &fields);
    when.zone = zone;
    return when;
}

// Takes seconds, unlike the functions here that take milliseconds, and ignores the regional
// formats. The buffer holds six ints of full length with their separators.
std::string TimeText(int64_t epochSeconds) {
    std::tm f = LocalTm(static_cast<std::time_t>(epochSeconds));
    char text[80];
    std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                  f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

std::string FormatDateTimePattern(const LocalDateTime& when, std::string_view pattern) {
    // Searched for before anything is written, because the marker may stand after the hour whose
    // form it decides, as in "h:mm AP".
    bool hasAmPm = false;
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        char a = pattern[i], b = pattern[i + 1];
        if ((a == 'A' || a == 'a') && (b == 'P' || b == 'p'))
            hasAmPm = true;
    }
    std::string out;
    size_t pos = 0;
    while (pos < pattern.size()) {
        char c = pattern[pos];
        if (c == '\'') {
            out += QuotedText(pattern, pos);
            continue;
        }
        // How many pattern characters the field uses up. Each case may raise it, and the step at
        // the end of the loop relies on it.
        size_t n = 1;
        switch (c) {
            case 'd':
                n = RunLength(pattern, pos, 4);
                // One or two letters give the number, padded to that width; three give the short
                // name, four the full one. 16 is simply more than the longest name has.
                if (n <= 2)
                    out += Number(when.day, static_cast<int>(n));
                else
                    out += std::string(kDayNames[when.weekday]).substr(0, n == 3 ? 3 : 16);
                break;
            case 'M':
                n = RunLength(pattern, pos, 4);
                if (n <= 2)
                    out += Number(when.month, static_cast<int>(n));
                else
                    out += std::string(kMonthNames[when.month - 1]).substr(0, n == 3 ? 3 : 16);
                break;
            case 'y':
                n = RunLength(pattern, pos, 4);
                // Four letters give 2021, two give 21. Of three, only two are used and the third
                // comes round again as a single y, which is copied as text.
                if (n == 4)
                    out += Number(when.year, 4);
                else if (n >= 2)
                    out += Number(when.year % 100, 2), n = 2;
                else
                    out += c;
                break;
            case 'h':
                n = RunLength(pattern, pos, 2);
                out += Number(hasAmPm ? Hour12(when.hour) : when.hour, static_cast<int>(n));
                break;
            case 'H':
                n = RunLength(pattern, pos, 2);
                out += Number(when.hour, static_cast<int>(n));
                break;
            case 'm':
                n = RunLength(pattern, pos, 2);
                out += Number(when.minute, static_cast<int>(n));
                break;
            case 's':
                n = RunLength(pattern, pos, 2);
                out += Number(when.second, static_cast<int>(n));
                break;
            case 'z':
                n = RunLength(pattern, pos, 3);
                // 45 ms reads "045" for zzz and "45" for z or zz.
                out += Number(when.millisecond, n == 3 ? 3 : 1);
                break;
            case 't':
                out += when.zone;
                break;
            case 'A':
            case 'a':
                // The pair is used up together and the first letter alone sets the case. Hour 12
                // is PM and hour 0 is AM. An A without a P is ordinary text.
                if (pos + 1 < pattern.size() &&
                    (pattern[pos + 1] == 'P' || pattern[pos + 1] == 'p')) {
                    bool upper = c == 'A';
                    out += when.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
                    n = 2;
                } else {
                    out += c;
                }
                break;
            default:
                // A character of several bytes passes through here byte by byte and comes out
                // whole.
                out += c;
                break;
        }
        pos += n;
    }
    return out;
}

// At exactly 00:00:00 the text is the date alone, without a trailing blank. The milliseconds play
// no part in that.
std::string DateTimeText(const LocalDateTime& when, const RegionalSettings& regional) {
    std::string text = FormatDateTimePattern(when, regional.shortDateFormat);
    if (when.hour != 0 || when.minute != 0 || when.second != 0) {
        text += ' ';
        text += FormatDateTimePattern(when, regional.longTimeFormat);
    }
    return text;
}

std::string NowText(int64_t epochMs, const RegionalSettings& regional) {
    return DateTimeText(ToLocalDateTime(epochMs), regional);
}

std::string NowTextMs(int64_t epochMs, const RegionalSettings& regional) {
    // Date, time and milliseconds all come from this one conversion, so they can't fall on
    // different sides of a second.
    const LocalDateTime when = ToLocalDateTime(epochMs);
    char millis[8];
    std::snprintf(millis, sizeof millis, " %03d", when.millisecond);
    const size_t place = MillisecondsPlace(regional.longTimeFormat);
    if (place == std::string_view::npos)
        return DateTimeText(when, regional) + millis;
    // The milliseconds join the time format as quoted text, so that an AM/PM marker after
    // them still makes the hour before them a 12-hour one. A time of 00:00:00 is not shown;
    // the milliseconds then follow the date.
    RegionalSettings withMillis = regional;
    // For "h:mm:ss AP" the place is 7 and the format becomes "h:mm:ss' 045' AP", which gives
    // "8:05:03 045 AM". The change is made in the copy, so the caller's settings stay as they are.
    withMillis.longTimeFormat.insert(place, std::string("'") + millis + "'");
    // Must be the same test as in DateTimeText. If that left the time out while this one said it
    // was shown, the milliseconds would vanish with the time format.
    const bool timeShown = when.hour != 0 || when.minute != 0 || when.second != 0;
    return timeShown ? DateTimeText(when, withMillis) : DateTimeText(when, regional) + millis;
}

}  // namespace quorrel
