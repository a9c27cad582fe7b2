// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the window turns an advert into a sensor reading: the Sensors view's
// tap, the detail windows' tracker and the detail window itself all read through it. A report
// of the feed is read from the dissection its taps share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dissect/sensors/sensor_keys.h"
#include "dissect/sensors/sensor_reader.h"
#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

struct DecodedReport;

class WindowSensorReader {
public:
    explicit WindowSensorReader(std::shared_ptr<const SensorKeys> keys = nullptr);

    // What the scan report's advert says; a reading that is not Recognised() for a reply or
    // an advert of no known sensor. Valid until the next call.
    const SensorReading& Read(const DecodedReport& decoded);
    // The same for advertising data kept apart from its report; `address` as it is shown,
    // "A4:C1:38:12:34:56".
    const SensorReading& Read(const uint8_t* adv, size_t size, const std::string& address);

private:
    SensorReader reader_;
};

// The keys the window uses: those of the default keys file when it exists. `problem` gets one
// line for the log when the file is there but cannot be used (never a key's text).
std::shared_ptr<const SensorKeys> LoadWindowSensorKeys(std::string& problem);

}  // namespace quorrel
