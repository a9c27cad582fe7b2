// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/distance_text.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

// Pins the conversion from RSSI to distance and the text made from it. The expected values fit
// 10^((|rssi| - 50) / 25), so the sign does not matter: -59 and 59 both give 10^0.36, shown as
// 2.29.
TEST(RssiToDistance, TextsOfTheReferenceTable) {
    struct Case {
        int rssi;
        const char* text;
    } cases[] = {{-50, "1"},  {-59, "2.29"}, {-60, "2.51"},  {-68, "5.25"},
                 {-75, "10"}, {-40, "0.4"},  {-90, "39.81"}, {-100, "100"},
                 {0, "0.01"}, {50, "1"},     {59, "2.29"},   {-127, "1202.26"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DistanceText(RssiToDistance(c.rssi), "."), c.text) << c.rssi;
    }
}

TEST(RssiToDistance, ExactValuesWhereTheTableHasWholeNumbers) {
    EXPECT_EQ(RssiToDistance(-50), 1.0);
    EXPECT_EQ(RssiToDistance(50), 1.0);
    EXPECT_EQ(RssiToDistance(-75), 10.0);
    EXPECT_EQ(RssiToDistance(-100), 100.0);
    // Compared within a few units in the last place, because 0.01 has no exact binary form.
    EXPECT_DOUBLE_EQ(RssiToDistance(0), 0.01);
}

TEST(DistanceText, RegionalSeparatorAndFifteenDigits) {
    EXPECT_EQ(DistanceText(RssiToDistance(-59), ","), "2,29");
    EXPECT_EQ(DistanceText(RssiToDistance(-75), ","), "10");
    // Fifteen significant digits drop the tail of this value.
    EXPECT_EQ(DistanceText(2.5100000000000002, "."), "2.51");
    EXPECT_EQ(DistanceText(123456.78, "·"), "123456·78");
}

}  // namespace
}  // namespace quorrel
