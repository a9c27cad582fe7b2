// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "known/alert_tracker.h"

namespace quorrel {
namespace {

AlertRule Rule(const char* text) {
    std::string problem;
    auto rule = ParseAlertRule(text, problem);
    EXPECT_TRUE(rule) << text << ": " << problem;
    return rule.value_or(AlertRule{});
}

// One step of a script: a report at `atS` with an RSSI and a temperature, or (rssi 0) the
// clock alone.
struct Step {
    double atS;
    int rssi;
    std::optional<double> tempc;
};

// "+12" for a start at 12 s, "-40" for an end at 40 s.
std::string RunScript(const char* rule, const std::vector<Step>& steps) {
    AlertTracker tracker({Rule(rule)});
    std::vector<AlertEvent> events;
    for (const Step& step : steps) {
        if (step.rssi == 0) {
            tracker.Tick(step.atS, events);
            continue;
        }
        tracker.Heard(
            step.atS, step.rssi,
            [&](std::string_view key) { return key == "tempc" ? step.tempc : std::nullopt; },
            events);
        tracker.Tick(step.atS, events);
    }
    std::string text;
    for (const AlertEvent& event : events)
        text += (text.empty() ? "" : " ") + std::string(event.started ? "+" : "-") +
                std::to_string(int(event.atS));
    return text;
}

TEST(AlertTracker, EachKindStartsOnceAndEndsOnceThroughNoise) {
    const struct {
        const char* rule;
        std::vector<Step> steps;
        const char* events;
    } cases[] = {
        // A freezer warming: a first warm reading that falls back is noise; five minutes warm
        // start it once, however the reading wobbles around the limit, and cooling past the
        // hysteresis for five minutes ends it.
        {"tempc > -15 for 300",
         {{0, -70, -18},
          {10, -70, -14},
          {20, -70, -16},
          {100, -70, -14.5},
          {200, -70, -14},
          {300, -70, -13},
          {400, -70, -12},
          {450, -70, -15.2},
          {500, -70, -14.9},
          {600, -70, -15.2},
          {700, -70, -16},
          {800, -70, -14.9},
          {900, -70, -16},
          {1300, -70, -16}},
         "+400 -1200"},
        // Near the door: the RSSI crosses -60 and dips by less than the hysteresis.
        {"rssi > -60 for 10",
         {{0, -70, {}},
          {5, -55, {}},
          {10, -62, {}},
          {12, -58, {}},
          {22, -59, {}},
          {25, -62, {}},
          {30, -58, {}},
          {35, -66, {}},
          {37, -58, {}},
          {40, -70, {}},
          {45, -64, {}},
          {50, -70, {}}},
         "+22 -50"},
        // Without a hold time the first reading past the limit starts it.
        {"tempc < 2", {{0, -70, 5}, {3, -70, 1.9}, {6, -70, 2.2}, {9, -70, 2.6}}, "+3 -9"},
        // A report without the value leaves the condition as it is.
        {"tempc > 30", {{0, -70, 31}, {5, -70, {}}, {9, -70, 29}}, "+0 -9"},
        // Unheard for two minutes: it leaves once, and returns with the next report.
        {"leaves after 120",
         {{0, -70, {}},
          {60, -70, {}},
          {100, 0, {}},
          {179, 0, {}},
          {181, 0, {}},
          {500, 0, {}},
          {510, -71, {}},
          {520, 0, {}}},
         "+180 -510"},
        // Never heard: its absence counts from the start, so it leaves once, and a first
        // report later ends that; one heard within the time never left.
        {"leaves after 120", {{0, 0, {}}, {119, 0, {}}, {1000, 0, {}}}, "+120"},
        {"leaves after 120",
         {{0, 0, {}}, {200, 0, {}}, {500, -70, {}}, {1000, 0, {}}},
         "+120 -500 +620"},
        {"leaves after 120", {{0, 0, {}}, {100, -70, {}}, {200, 0, {}}}, ""},
        {"appears after 30", {{0, 0, {}}, {1000, 0, {}}}, ""},
        {"appears after 30",
         {{5, -70, {}}, {20, -70, {}}, {40, 0, {}}, {51, 0, {}}, {70, -70, {}}},
         "+5 -50 +70"},
        // The hold time ends by the clock when the device falls silent past the limit.
        {"tempc > -15 for 300", {{0, -70, -10}, {100, 0, {}}, {301, 0, {}}}, "+300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunScript(c.rule, c.steps), c.events) << c.rule;
}

TEST(AlertRule, ReadsEveryFormAndSaysWhatIsWrong) {
    const struct {
        const char* text;
        const char* problem;  // empty: taken
    } cases[] = {
        {"tempc > -15 for 300", ""},
        {"batt < 20", ""},
        {"rssi > -60 for 10 hysteresis 5", ""},
        {"leaves after 120", ""},
        {"appears", ""},
        {"appears after 30", ""},
        {"", "the alert is empty"},
        {"leaves", "write \"leaves after SECONDS\""},
        {"leaves after -1", "\"after\" needs a number of seconds above 0"},
        {"tempc >= 5", "write appears, leaves after SECONDS, or QUANTITY > LIMIT [for SECONDS]"},
        {"tempc > warm", "the limit \"warm\" is not a number"},
        {"tempc > 5 for", "\"for\" needs a number after it"},
        {"tempc > 5 during 3", "\"during 3\" is neither \"for SECONDS\" nor \"hysteresis AMOUNT\""},
    };
    for (const auto& c : cases) {
        std::string problem;
        auto rule = ParseAlertRule(c.text, problem);
        EXPECT_EQ(problem, c.problem) << c.text;
        EXPECT_EQ(rule.has_value(), problem.empty()) << c.text;
    }
    std::string problem;
    const AlertRule rssi = *ParseAlertRule("rssi > -60 for 10", problem);
    EXPECT_EQ(rssi.kind, AlertKind::Above);
    EXPECT_EQ(rssi.limit, -60);
    EXPECT_EQ(rssi.holdS, 10);
    EXPECT_EQ(rssi.hysteresis, kRssiHysteresis);
}

}  // namespace
}  // namespace quorrel
