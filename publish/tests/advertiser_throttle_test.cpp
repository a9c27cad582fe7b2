// SPDX-License-Identifier: GPL-3.0-or-later
// The throttle's decisions on a scripted day in the life of one advertiser.
#include "publish/advertiser_throttle.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

constexpr int64_t kSecond = 1'000'000;

TEST(AdvertiserThrottle, ScriptedSequence) {
    ThrottleOptions options;  // delta 10 dB, 10 s, 60 s, away 120 s
    AdvertiserThrottle throttle(options);
    struct Step {
        int64_t second;
        int rssi;
        const char* name;
        const char* payload;
        const char* expected;
    };
    const Step steps[] = {
        {0, -60, "", "A", "new"},
        {1, -62, "", "A", "skip"},     // small change, too soon
        {2, -60, "", "B", "payload"},  // a second payload (scan response)
        {3, -61, "", "A", "skip"},     // the two payloads alternating are nothing new
        {4, -61, "", "B", "skip"},
        {5, -71, "", "A", "rssi"},       // 11 dB from the -60 published at second 2
        {6, -65, "", "A", "skip"},       // 6 dB: below the delta
        {15, -71, "", "A", "skip"},      // 10 s since, but the same RSSI as published
        {16, -70, "", "A", "interval"},  // 11 s since, and moved
        {17, -70, "", "C", "payload"},   // a payload not among the last two
        {18, -70, "tag", "C", "name"},   // a name appears
        {19, -70, "", "C", "skip"},      // a report without a name keeps the old one
        {20, -70, "tag2", "C", "name"},
        {80, -70, "", "C", "heartbeat"},  // 60 s without a publish
        {81, -70, "", "C", "skip"},
    };
    for (const Step& step : steps) {
        PublishReason reason =
            throttle.Observe({"AA:BB", step.rssi, step.second * kSecond, step.name, step.payload});
        EXPECT_STREQ(ReasonText(reason), step.expected) << "at second " << step.second;
    }
}

// A door sensor whose adverts carry no counter: opened, closed and opened again within the
// interval, its last advert is one of the last two payloads, but not the values published.
TEST(AdvertiserThrottle, SensorValuesOtherThanThePublishedOnesGoOutAtOnce) {
    AdvertiserThrottle throttle(ThrottleOptions{});
    struct Step {
        int64_t second;
        const char* payload;
        size_t values;
        const char* expected;
    };
    const Step steps[] = {
        {0, "open", 1, "new"},
        {1, "closed", 2, "payload"},
        {2, "open", 1, "payload"},  // among the last two payloads, yet not what was published
        {3, "open", 1, "skip"},
        {4, "response", 0, "payload"},  // a scan response without values keeps the values
        {5, "open", 1, "skip"},
    };
    for (const Step& step : steps) {
        PublishReason reason =
            throttle.Observe({"AA:BB", -60, step.second * kSecond, "", step.payload, step.values});
        EXPECT_STREQ(ReasonText(reason), step.expected) << "at second " << step.second;
    }
}

TEST(AdvertiserThrottle, AwayAdvertisersAreReportedOnceAndForgotten) {
    ThrottleOptions options;
    options.awayUs = 30 * kSecond;
    AdvertiserThrottle throttle(options);
    throttle.Observe({"gone", -50, 0, "", "A"});
    throttle.Observe({"stays", -50, 0, "", "A"});
    throttle.Observe({"stays", -50, 20 * kSecond, "", "A"});

    EXPECT_TRUE(throttle.TakeAway(29 * kSecond).empty());
    EXPECT_EQ(throttle.TakeAway(30 * kSecond), std::vector<std::string>{"gone"});
    EXPECT_TRUE(throttle.TakeAway(31 * kSecond).empty());
    EXPECT_EQ(throttle.size(), 1u);
    // Heard again after being away, it is new again.
    EXPECT_EQ(throttle.Observe({"gone", -50, 40 * kSecond, "", "A"}), PublishReason::kNew);
}

}  // namespace
}  // namespace quorrel
