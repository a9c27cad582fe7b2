// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/sensors/sensor_events.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace quorrel {

namespace {

// BTHome's button codes (1 press, 2 double, 3 triple, 4 long, 5 long double, 6 long triple,
// 0x80 hold), under the names Home Assistant's BTHome integration gives its events.
const char* ButtonType(double code) {
    switch (int(code)) {
        case 1:
            return "press";
        case 2:
            return "double_press";
        case 3:
            return "triple_press";
        case 4:
            return "long_press";
        case 5:
            return "long_double_press";
        case 6:
            return "long_triple_press";
        case 0x80:
            return "hold_press";
        default:
            return "other";
    }
}

const std::vector<const char*> kButtonTypes = {"press",
                                               "double_press",
                                               "triple_press",
                                               "long_press",
                                               "long_double_press",
                                               "long_triple_press",
                                               "hold_press",
                                               "other"};
const std::vector<const char*> kDimmerTypes = {"rotate_left", "rotate_right"};
const std::vector<const char*> kPushTypes = {"press"};
const std::vector<const char*> kEntryTypes = {"entry"};
const std::vector<const char*> kExitTypes = {"exit"};
const std::vector<const char*> kNoTypes = {};

// The counters that count events, each with the values it takes before it wraps to 0
// (SwitchBot's contact sensor: four bits of presses, two bits each of entries and exits).
struct CounterKey {
    const char* key;
    const char* type;
    double wrap;
};
constexpr CounterKey kCounterKeys[] = {
    {"push_ct", "press", 16},
    {"in_ct", "entry", 4},
    {"out_ct", "exit", 4},
};

bool IsButtonKey(std::string_view key) {
    if (key == "button")
        return true;
    return key.size() == 7 && key.substr(0, 6) == "button" && key[6] >= '1' && key[6] <= '8';
}

int CounterIndex(std::string_view key) {
    for (size_t k = 0; k < std::size(kCounterKeys); ++k) {
        if (key == kCounterKeys[k].key)
            return int(k);
    }
    return -1;
}

const SensorValue* FindValue(const SensorReading& reading, const char* key) {
    for (const SensorValue& value : reading.values) {
        if (std::strcmp(value.key, key) == 0)
            return &value;
    }
    return nullptr;
}

}  // namespace

bool IsEventKey(std::string_view key) {
    return IsButtonKey(key) || key == "dimmer" || CounterIndex(key) >= 0;
}

const std::vector<const char*>& EventTypesOf(std::string_view key) {
    if (IsButtonKey(key))
        return kButtonTypes;
    if (key == "dimmer")
        return kDimmerTypes;
    switch (CounterIndex(key)) {
        case 0:
            return kPushTypes;
        case 1:
            return kEntryTypes;
        case 2:
            return kExitTypes;
        default:
            return kNoTypes;
    }
}

const std::vector<SensorEvent>& SensorEventTracker::Observe(std::string_view address,
                                                            const SensorReading& reading) {
    events_.clear();
    bool any = false;
    for (const SensorValue& value : reading.values)
        any = any || IsEventKey(value.key);
    if (!any) {
        ForgetPresses(address, reading);
        return events_;
    }
    State& state = StateOf(address);
    AddPresses(reading, state);
    AddCounters(reading, state);
    return events_;
}

// An advert without presses between two alike ones makes the second a new press; an
// advertiser that never sent an event key takes no place.
void SensorEventTracker::ForgetPresses(std::string_view address, const SensorReading& reading) {
    if (states_.empty())
        return;
    auto found = states_.find(std::string(address));
    if (found == states_.end())
        return;
    found->second.pressed = 0;
    if (const SensorValue* packet = FindValue(reading, "packet")) {
        found->second.packetKnown = true;
        found->second.packet = packet->number;
    }
}

// A press is new when the advert's packet id is new, or, from a device without packet ids,
// when the pressed buttons differ from the last advert's: two presses alike with no advert
// between them then count once, which no device without packet ids lets anyone tell apart.
void SensorEventTracker::AddPresses(const SensorReading& reading, State& state) {
    uint64_t pressed = 0;
    for (const SensorValue& value : reading.values) {
        if ((IsButtonKey(value.key) || std::strcmp(value.key, "dimmer") == 0) && value.number != 0)
            pressed = pressed * 1'000'003 ^
                      (std::hash<std::string_view>()(value.key) * 31 + uint64_t(value.number));
    }
    bool isNew = pressed != state.pressed;
    if (const SensorValue* packet = FindValue(reading, "packet")) {
        isNew = !state.packetKnown || packet->number != state.packet;
        state.packetKnown = true;
        state.packet = packet->number;
    }
    state.pressed = pressed;
    if (!isNew || pressed == 0)
        return;
    for (const SensorValue& value : reading.values) {
        if (value.number == 0)
            continue;
        if (IsButtonKey(value.key)) {
            events_.push_back({value.key, ButtonType(value.number), value.number, 1});
        } else if (std::strcmp(value.key, "dimmer") == 0) {
            const SensorValue* steps = FindValue(reading, "steps");
            events_.push_back({value.key, value.number == 1 ? "rotate_left" : "rotate_right",
                               value.number, steps ? uint32_t(steps->number) : 1});
        }
    }
}

// A counter's first value is where it stands, no event; every change after it is one, by as
// many as it moved round its wrap.
void SensorEventTracker::AddCounters(const SensorReading& reading, State& state) {
    for (size_t k = 0; k < kCounters; ++k) {
        const SensorValue* value = FindValue(reading, kCounterKeys[k].key);
        if (!value)
            continue;
        const double wrap = kCounterKeys[k].wrap;
        if (state.counterKnown[k] && value->number != state.counters[k]) {
            const double moved = std::fmod(value->number - state.counters[k] + wrap, wrap);
            events_.push_back({kCounterKeys[k].key, kCounterKeys[k].type, value->number,
                               uint32_t(moved > 0 ? moved : 1)});
        }
        state.counterKnown[k] = true;
        state.counters[k] = value->number;
    }
}

SensorEventTracker::State& SensorEventTracker::StateOf(std::string_view address) {
    ++uses_;
    auto found = states_.find(std::string(address));
    if (found == states_.end()) {
        if (states_.size() >= kMaxAdvertisers) {
            auto oldest = states_.begin();
            for (auto it = states_.begin(); it != states_.end(); ++it) {
                if (it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            }
            states_.erase(oldest);
        }
        found = states_.emplace(std::string(address), State{}).first;
    }
    found->second.lastUse = uses_;
    return found->second;
}

void SensorEventTracker::Forget(const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses)
        states_.erase(address);
}

}  // namespace quorrel
