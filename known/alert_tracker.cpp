// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/alert_tracker.h"

#include <algorithm>

namespace quorrel {

namespace {

// Whether `value` asks for the rule's other state: past the limit to start, back past the
// limit by the hysteresis to end. Inside the band it asks for nothing.
bool AsksToTurn(const AlertRule& rule, bool active, double value) {
    const bool above = rule.kind == AlertKind::Above;
    if (!active)
        return above ? value > rule.limit : value < rule.limit;
    return above ? value <= rule.limit - rule.hysteresis : value >= rule.limit + rule.hysteresis;
}

}  // namespace

AlertTracker::AlertTracker(std::vector<AlertRule> rules)
    : rules_(std::move(rules)), states_(rules_.size()) {}

void AlertTracker::Heard(double nowS, int rssi, const ValueOf& values,
                         std::vector<AlertEvent>& events) {
    if (!startS_)
        startS_ = nowS;
    // Holds that ran out before this report turned when they ran out.
    CompleteHolds(nowS, events);
    for (size_t k = 0; k < rules_.size(); ++k) {
        const AlertRule& rule = rules_[k];
        State& state = states_[k];
        switch (rule.kind) {
            case AlertKind::Appears:
                if (!state.active)
                    Turn(k, nowS, events);
                break;
            case AlertKind::Leaves:
                if (state.active)
                    Turn(k, nowS, events);
                break;
            case AlertKind::Above:
            case AlertKind::Below:
                Observe(
                    k, nowS,
                    rule.quantity == "rssi" ? std::optional<double>(rssi) : values(rule.quantity),
                    events);
                break;
        }
    }
    lastHeardS_ = nowS;
}

void AlertTracker::Tick(double nowS, std::vector<AlertEvent>& events) {
    if (!startS_)
        startS_ = nowS;
    // A device never heard has been absent since the start.
    const double absentSinceS = lastHeardS_.value_or(*startS_);
    for (size_t k = 0; k < rules_.size(); ++k) {
        const AlertRule& rule = rules_[k];
        const bool presence = rule.kind == AlertKind::Appears || rule.kind == AlertKind::Leaves;
        if (!presence || nowS - absentSinceS < rule.absenceS)
            continue;
        // Unheard for the absence: "appears" ends, "leaves" starts, each once.
        const bool gone = rule.kind == AlertKind::Leaves;
        if (states_[k].active != gone)
            Turn(k, absentSinceS + rule.absenceS, events);
    }
    CompleteHolds(nowS, events);
}

void AlertTracker::Unheard(double nowS) {
    // The absence, since its last report or since the start, counts from `nowS` at the
    // earliest.
    if (lastHeardS_)
        lastHeardS_ = std::max(*lastHeardS_, nowS);
    else
        startS_ = std::max(startS_.value_or(nowS), nowS);
}

void AlertTracker::Observe(size_t rule, double nowS, std::optional<double> value,
                           std::vector<AlertEvent>& events) {
    State& state = states_[rule];
    if (!value)
        return;  // a report without the value says nothing about it
    state.lastValue = value;
    if (!AsksToTurn(rules_[rule], state.active, *value)) {
        state.turningSince.reset();
        return;
    }
    if (!state.turningSince)
        state.turningSince = nowS;
    if (nowS - *state.turningSince >= rules_[rule].holdS)
        Turn(rule, nowS, events);
}

// A condition that has held for its hold time turns even when no report comes to say so: the
// last value heard is taken to stand until another comes.
void AlertTracker::CompleteHolds(double nowS, std::vector<AlertEvent>& events) {
    for (size_t k = 0; k < rules_.size(); ++k) {
        const State& state = states_[k];
        if (state.turningSince && nowS - *state.turningSince >= rules_[k].holdS)
            Turn(k, *state.turningSince + rules_[k].holdS, events);
    }
}

void AlertTracker::Turn(size_t rule, double atS, std::vector<AlertEvent>& events) {
    State& state = states_[rule];
    state.active = !state.active;
    state.turningSince.reset();
    events.push_back({rule, state.active, atS, state.lastValue});
}

}  // namespace quorrel
