// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor reading of a scan report, as publishing takes it: the maker, the model and the
// values the advert carries, decrypted with the user's keys where they are known.
//
// This is the one place the publishing tap gets a reading from, so that when the report
// comes with a dissection of its own, only this function changes.
#pragma once

#include "decode/decoded_report.h"
#include "dissect/dissection.h"
#include "dissect/sensors/sensor_keys.h"
#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

class SensorReader {
public:
    // `keys` may be null; they must outlive the reader.
    explicit SensorReader(const SensorKeys* keys) : keys_(keys) {}

    // The reading of a scan report, valid until the next call: cleared when no known sensor
    // sent the advert. The dissection and the reading are reused, so that a busy feed does not
    // allocate for every report.
    const SensorReading& Read(const DecodedReport& decoded);

private:
    const SensorKeys* keys_;
    Dissection dissection_;
    SensorReading reading_;
};

}  // namespace quorrel
