// SPDX-License-Identifier: GPL-3.0-or-later
// The state of one known device's alerts: each fires once when its condition starts and once
// when it ends. Reports move the conditions on; the clock alone moves "leaves" and the hold
// times on, so a device that falls silent still ends or starts what it should. The absence
// of a device never heard counts from the tracker's first moment (the program's start): a
// tag that is not there when the program starts leaves once, its "leaves after" time later.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "known/alert_rule.h"

namespace quorrel {

struct AlertEvent {
    size_t rule = 0;      // index into the tracker's rules
    bool started = true;  // false: the condition ended
    double atS = 0;
    std::optional<double> value;  // the value that crossed, for Above and Below
};

// A value of the device's latest report by key ("tempc"); nothing when the report has none.
using ValueOf = std::function<std::optional<double>(std::string_view key)>;

class AlertTracker {
public:
    explicit AlertTracker(std::vector<AlertRule> rules);

    // A report of the device at `nowS` (seconds on the reports' clock).
    void Heard(double nowS, int rssi, const ValueOf& values, std::vector<AlertEvent>& events);
    // The clock has reached `nowS` with no report of the device since the last call.
    void Tick(double nowS, std::vector<AlertEvent>& events);
    // Nobody could have heard the device up to `nowS` (the receivers that last heard it are
    // gone): its absence counts from then on, not from its last report, and nothing starts.
    void Unheard(double nowS);

    const std::vector<AlertRule>& rules() const { return rules_; }
    bool Active(size_t rule) const { return states_[rule].active; }

private:
    struct State {
        bool active = false;
        // Since when the reports have asked for the other state (start when inactive, end
        // when active); nothing while they have not.
        std::optional<double> turningSince;
        std::optional<double> lastValue;
    };

    void Observe(size_t rule, double nowS, std::optional<double> value,
                 std::vector<AlertEvent>& events);
    void Turn(size_t rule, double atS, std::vector<AlertEvent>& events);
    void CompleteHolds(double nowS, std::vector<AlertEvent>& events);

    std::vector<AlertRule> rules_;
    std::vector<State> states_;
    std::optional<double> lastHeardS_;
    // Since when the device's absence counts when it was never heard: the first moment given.
    std::optional<double> startS_;
};

}  // namespace quorrel
