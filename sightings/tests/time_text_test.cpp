// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/time_text.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

// These names hold as local times only because utc_time_zone.cpp sets the zone to UTC before the
// tests run; that file has to be linked into the test program.
constexpr int64_t k2021_04_09_080503 = 1617955503;  // Friday, UTC
constexpr int64_t k2022_01_01_000000 = 1640995200;  // Saturday, UTC

TEST(TimeText, NoFieldIsPadded) {
    EXPECT_EQ(TimeText(k2021_04_09_080503), "2021-4-9 8:5:3");
    EXPECT_EQ(TimeText(k2022_01_01_000000), "2022-1-1 0:0:0");
    // One second before New Year turns every field back at once, which would show a slip in the
    // month or year offset.
    EXPECT_EQ(TimeText(k2022_01_01_000000 - 1), "2021-12-31 23:59:59");
}

TEST(NowText, DateAndTimeFromOneReadingAndNoTimeAtMidnight) {
    const RegionalSettings regional;  // yyyy-M-d and H:mm:ss
    // Both texts are expected from the same instant. The midnight rule looks at whole seconds: at
    // 00:00:00.007 the time is left out although 7 ms have passed, and the milliseconds follow the
    // date; one second later 0:00:01 is shown.
    struct Case {
        int64_t epochMs;
        const char* nowText;
        const char* nowTextMs;
    } cases[] = {
        {k2021_04_09_080503 * 1000 + 45, "2021-4-9 8:05:03", "2021-4-9 8:05:03 045"},
        {k2021_04_09_080503 * 1000 + 7, "2021-4-9 8:05:03", "2021-4-9 8:05:03 007"},
        {k2021_04_09_080503 * 1000 + 999, "2021-4-9 8:05:03", "2021-4-9 8:05:03 999"},
        {k2022_01_01_000000 * 1000 + 7, "2022-1-1", "2022-1-1 007"},
        {k2022_01_01_000000 * 1000 + 1000, "2022-1-1 0:00:01", "2022-1-1 0:00:01 000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NowText(c.epochMs, regional), c.nowText) << c.epochMs;
        EXPECT_EQ(NowTextMs(c.epochMs, regional), c.nowTextMs) << c.epochMs;
    }
}

TEST(FormatDateTimePattern, RegionalPatternLetters) {
    const LocalDateTime morning = ToLocalDateTime(k2021_04_09_080503 * 1000 + 45);
    // Twelve hours on is 20:05:03 on the same day, which tells 8 from 20 and AM from PM.
    const LocalDateTime evening = ToLocalDateTime((k2021_04_09_080503 + 12 * 3600) * 1000);
    // The same letter h gives 8 or 20 for the evening, depending on whether AP appears in the
    // pattern, even after the hour. The quote cases cover a doubled quote inside and outside
    // quoted text.
    struct Case {
        const LocalDateTime& when;
        const char* pattern;
        const char* text;
    } cases[] = {
        {morning, "yyyy-M-d", "2021-4-9"},
        {morning, "dd.MM.yyyy", "09.04.2021"},
        {morning, "M/d/yy", "4/9/21"},
        {morning, "ddd, MMM d", "Fri, Apr 9"},
        {morning, "dddd d MMMM yyyy", "Friday 9 April 2021"},
        {morning, "HH:mm:ss.zzz", "08:05:03.045"},
        {morning, "h:mm:ss AP t", "8:05:03 AM UTC"},
        {evening, "h:mm:ss ap", "8:05:03 pm"},
        {evening, "H:mm", "20:05"},
        {evening, "h 'h' mm", "20 h 05"},  // without AP the hour is 0 to 23
        {morning, "'It''s' H", "It's 8"},
        {morning, "''H''", "'8'"},
        {evening, "HH 'o''clock'", "20 o'clock"},
        {morning, "H 'open", "8 open"},  // an unclosed quote runs to the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDateTimePattern(c.when, c.pattern), c.text) << c.pattern;
    }
}

TEST(DateTimeText, UsesTheRegionalFormats) {
    // This pattern ends in the seconds, so the place after them is also the end of the text.
    RegionalSettings german{"dd.MM.yy", "HH:mm:ss", ","};
    EXPECT_EQ(NowTextMs(k2021_04_09_080503 * 1000 + 45, german), "09.04.21 08:05:03 045");
}

// The formats Qt reads from the system locales, as the record view shows them: the zone
// name goes, and the milliseconds follow the seconds.
TEST(NowTextMs, SystemFormatsWithoutZoneAndMillisecondsAfterSeconds) {
    // Each case takes two steps: the zone is cut from longTime, then the milliseconds are put in.
    // For en_US, "h:mm:ss AP t" becomes "h:mm:ss AP" and then "8:05:03 045 AM". The locale only
    // labels a failure.
    struct Case {
        const char* locale;
        const char* shortDate;
        const char* longTime;
        const char* withoutZone;
        const char* text;
    } cases[] = {
        {"C", "d MMM yyyy", "HH:mm:ss t", "HH:mm:ss", "9 Apr 2021 08:05:03 045"},
        {"en_US", "M/d/yy", "h:mm:ss AP t", "h:mm:ss AP", "4/9/21 8:05:03 045 AM"},
        {"zh_CN", "yyyy/M/d", "t HH:mm:ss", "HH:mm:ss", "2021/4/9 08:05:03 045"},
        {"ja_JP", "yyyy/MM/dd", "H時mm分ss秒 t", "H時mm分ss秒", "2021/04/09 8時05分03秒 045"},
        {"ko_KR", "yy. M. d.", "AP h시 m분 s초 t", "AP h시 m분 s초",
         "21. 4. 9. AM 8시 5분 3초 045"},
        {"bg_BG", "d.MM.yy 'г'.", "H:mm:ss 'ч'. t", "H:mm:ss 'ч'.", "9.04.21 г. 8:05:03 045 ч."},
        {"zh_TW", "yyyy/M/d", "h:mm:ss [t]", "h:mm:ss", "2021/4/9 8:05:03 045"},
        {"quoted t", "yyyy-M-d", "H:mm:ss 'at' (t)", "H:mm:ss 'at'", "2021-4-9 8:05:03 045 at"},
    };
    for (const Case& c : cases) {
        // Has to come first: NowTextMs does not drop the zone itself, and a t left in the pattern
        // would print "UTC".
        const std::string withoutZone = WithoutTimeZone(c.longTime);
        EXPECT_EQ(withoutZone, c.withoutZone) << c.locale;
        const RegionalSettings regional{c.shortDate, withoutZone, "."};
        EXPECT_EQ(NowTextMs(k2021_04_09_080503 * 1000 + 45, regional), c.text) << c.locale;
    }
    // In the afternoon the hour before the milliseconds is still a 12-hour one.
    const RegionalSettings american{"M/d/yy", "h:mm:ss AP", "."};
    EXPECT_EQ(NowTextMs((k2021_04_09_080503 + 12 * 3600) * 1000 + 7, american),
              "4/9/21 8:05:03 007 PM");
    // A time without seconds, or none shown at midnight: the milliseconds go at the end.
    EXPECT_EQ(NowTextMs(k2021_04_09_080503 * 1000 + 45, {"yyyy-M-d", "H:mm", "."}),
              "2021-4-9 8:05 045");
    // This format does have seconds, so it is the midnight rule that sends 007 to the end here,
    // whereas the case above lacks a seconds field.
    EXPECT_EQ(NowTextMs(k2022_01_01_000000 * 1000 + 7, american), "1/1/22 007");
}

}  // namespace
}  // namespace quorrel
