#include "sightings/time_text.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

constexpr int64_t k2021_04_09_080503 = 1617955503;  // Friday, UTC
constexpr int64_t k2022_01_01_000000 = 1640995200;  // Saturday, UTC

TEST(TimeText, NoFieldIsPadded) {
    EXPECT_EQ(TimeText(k2021_04_09_080503), "2021-4-9 8:5:3");
    EXPECT_EQ(TimeText(k2022_01_01_000000), "2022-1-1 0:0:0");
    EXPECT_EQ(TimeText(k2022_01_01_000000 - 1), "2021-12-31 23:59:59");
}

TEST(NowText, DateAndTimeFromOneReadingAndNoTimeAtMidnight) {
    const RegionalSettings regional;  // yyyy-M-d and H:mm:ss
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
    const LocalDateTime evening = ToLocalDateTime((k2021_04_09_080503 + 12 * 3600) * 1000);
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
    RegionalSettings german{"dd.MM.yy", "HH:mm:ss", ","};
    EXPECT_EQ(NowTextMs(k2021_04_09_080503 * 1000 + 45, german), "09.04.21 08:05:03 045");
}

}  // namespace
}  // namespace quorrel
