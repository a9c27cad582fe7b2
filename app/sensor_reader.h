// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the window turns an advert into a sensor reading: the Sensors view's
// tap, the detail windows' tracker and the detail window itself all read through it, so that
// a reading made once per report elsewhere can later take its place in a single spot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dissect/dissection.h"
#include "dissect/sensors/sensor_keys.h"
#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

struct DecodedReport;

// Holds the dissection and the reading between calls, so that reading a stream of adverts
// allocates nothing after the first few.
class SensorReader {
public:
    explicit SensorReader(std::shared_ptr<const SensorKeys> keys = nullptr)
        : keys_(std::move(keys)) {}

    // What the scan report's advert says; a reading that is not Recognised() for a reply or
    // an advert of no known sensor. Valid until the next call.
    const SensorReading& Read(const DecodedReport& decoded);
    // The same for advertising data kept apart from its report; `address` as it is shown,
    // "A4:C1:38:12:34:56".
    const SensorReading& Read(const uint8_t* adv, size_t size, const std::string& address);

private:
    std::shared_ptr<const SensorKeys> keys_;
    Dissection dissection_;
    SensorReading reading_;
};

// Reads the address text "A4:C1:38:12:34:56" into its bytes, most significant first; false
// when it is not one.
bool ParseAddressText(const std::string& text, uint8_t (&address)[6]);

// The keys the window uses: those of the default keys file when it exists. `problem` gets one
// line for the log when the file is there but cannot be used (never a key's text).
std::shared_ptr<const SensorKeys> LoadWindowSensorKeys(std::string& problem);

}  // namespace quorrel
