// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/history_period.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace quorrel {
namespace {

constexpr int64_t kNow = 1'800'000'000'000'000;
constexpr int64_t kSecond = 1'000'000;

// Local times are read in the zone of TZ; UTC keeps the expected values plain.
class HistoryPeriod : public ::testing::Test {
protected:
    // The old value is copied because setenv may invalidate the pointer from getenv. hadTz_ tells
    // an unset TZ from an empty one, so that TearDown can restore either. tzset makes the C
    // library take up the change.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz)
            savedTz_ = tz;
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string savedTz_;
    bool hadTz_ = false;
};

TEST_F(HistoryPeriod, DurationsAndLocalTimes) {
    struct Case {
        const char* text;
        int64_t expected;
    };
    // Durations count back from kNow, and their parts add up: 1h30m is 3600 + 1800 = 5400 s. Dates
    // are absolute: 1'797'379'200 is midnight UTC on 2026-12-16, 30 days and 8 hours before kNow.
    const Case cases[] = {
        {"90s", kNow - 90 * kSecond},
        {"15m", kNow - 900 * kSecond},
        {"2h", kNow - 7200 * kSecond},
        {"1d", kNow - 86400 * kSecond},
        {"1w", kNow - 7 * 86400 * kSecond},
        {"1h30m", kNow - 5400 * kSecond},
        {"0s", kNow},
        {"2026-12-16", 1'797'379'200 * kSecond},
        {"2026-12-16 08:00", (1'797'379'200 + 8 * 3600) * kSecond},
        {"2026-12-16T08:00:05", (1'797'379'200 + 8 * 3600 + 5) * kSecond},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<int64_t> bound = ParsePeriodBound(c.text, kNow, error);
        ASSERT_TRUE(bound) << c.text << ": " << error;
        EXPECT_EQ(*bound, c.expected) << c.text;
    }
}

TEST_F(HistoryPeriod, OtherTextsAreRefusedWithTheFormsThatWork) {
    // Among these are a number without a unit, a unit without a number, a last part lacking its
    // unit, a sign, a ten-digit count, a thirteenth month and trailing text.
    for (const char* text :
         {"", "15", "m", "3x", "1h30", "-2h", "1234567890s", "2026-13-01", "2026-12-16 08",
          "2026-12-16 08:00:05x", "2026-12-16/08:00", "yesterday"}) {
        std::string error;
        EXPECT_FALSE(ParsePeriodBound(text, kNow, error)) << text;
        EXPECT_NE(error.find("1h30m"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace quorrel
