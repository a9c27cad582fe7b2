// SPDX-License-Identifier: GPL-3.0-or-later
// The events among a sensor's readings: button presses (single, double, long, ...), a dimmer's
// turns, and the counters of presses, entries and exits. Devices send each advert several
// times, and some send the same press in every advert for a while; a press is one event all
// the same. What tells a new press from a repeat is the advert's packet id where it carries one
// (BTHome's `packet`), else a change of the pressed buttons, and for a counter a new value: a
// new counter value is a new event even when nothing else of the advert changed.
//
// One tracker, held by the feed's analysis (dissect/report_analysis.h), sees every report once,
// so that the publishers, the history and the windows count the same events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

struct SensorEvent {
    const char* key = "";   // the reading's key: "button", "button2", "dimmer", "push_ct", ...
    const char* type = "";  // "press", "double_press", "long_press", "rotate_left", "entry", ...
    double value = 0;       // the key's value in the advert: the button's code, the counter
    // How many presses, entries or exits a counter moved by (several when adverts were missed,
    // counted round its wrap), a dimmer's steps, 1 for a button.
    uint32_t count = 1;
};

// Whether `key` is one of the keys whose values are events.
bool IsEventKey(std::string_view key);

// The event types one key may give, for Home Assistant's event entity; empty for a key that
// gives none.
const std::vector<const char*>& EventTypesOf(std::string_view key);

class SensorEventTracker {
public:
    // The advertisers whose last packet id and counters are kept; the one unheard the longest
    // makes room for a new one. Only advertisers that send event keys take a place.
    static constexpr size_t kMaxAdvertisers = 1024;

    // The new events in `reading`, sent by `address`; valid until the next call. Call it once
    // per report, in the order the reports came.
    const std::vector<SensorEvent>& Observe(std::string_view address, const SensorReading& reading);
    // The advertisers left the program: one that comes back starts afresh.
    void Forget(const std::vector<std::string>& addresses);
    size_t tracked() const { return states_.size(); }

private:
    static constexpr size_t kCounters = 3;
    struct State {
        bool packetKnown = false;
        double packet = 0;
        uint64_t pressed = 0;  // the buttons and codes of the last advert; 0 for none
        bool counterKnown[kCounters] = {};
        double counters[kCounters] = {};
        uint64_t lastUse = 0;
    };

    State& StateOf(std::string_view address);
    void ForgetPresses(std::string_view address, const SensorReading& reading);
    void AddPresses(const SensorReading& reading, State& state);
    void AddCounters(const SensorReading& reading, State& state);

    std::unordered_map<std::string, State> states_;
    uint64_t uses_ = 0;
    std::vector<SensorEvent> events_;
};

}  // namespace quorrel
