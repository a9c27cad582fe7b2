// SPDX-License-Identifier: GPL-3.0-or-later
// One scan report as publishing needs it: a copy, so that it can cross to the publishing thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dissect/sensors/sensor_events.h"
#include "dissect/sensors/sensor_reading.h"

#include "publish/ad_fields.h"

namespace quorrel {

struct AdvertiserReport {
    std::string address;  // the address text, as the sighting table keys it
    int32_t rssi = 0;
    int64_t arrivalUs = 0;  // Unix time in microseconds
    std::string advData;    // the advertising data bytes
    AdFields fields;        // what the message carries of them, read from their dissection
    std::string knownName;  // the latest name the table holds, for reports without one
    std::string remark;     // the table's beacon remark, if any
    int32_t count = 0;      // reports of this advertiser so far
    std::string scanner;    // the name of the source that heard it
    // What a known sensor's advert says (the texts are static, so a plain copy crosses the
    // threads): no brand or model for anything else, no values while it is encrypted.
    const char* brand = nullptr;
    const char* model = nullptr;
    std::vector<SensorValue> values;
    bool wrongKey = false;  // the advertiser's key is known but does not verify its advert
    // The new events of the reading (presses, counters that moved): published at once.
    std::vector<SensorEvent> events;
    // The known device the report comes from (its section in the devices file); empty for any
    // other advertiser.
    std::string identity;
};

}  // namespace quorrel
