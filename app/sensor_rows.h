// SPDX-License-Identifier: GPL-3.0-or-later
// The Sensors view's rows: one per advertiser whose adverts a sensor decoder recognised, with
// its latest reading. Plain data, fed by every report; the view reads it once per frame.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

struct SensorRow {
    std::string address;  // "A4:C1:38:12:34:56"
    std::string brand;
    std::string model;
    std::vector<SensorValue> values;  // the latest reading's values, in the decoder's order
    bool encrypted = false;           // the latest advert was encrypted and could not be read
    int64_t lastReadingSeconds = 0;   // Unix time of the latest advert recognised, its own
    uint64_t readings = 0;            // adverts recognised since the row began
};

class SensorRows {
public:
    // Takes the reading of `address`'s advert received at `seconds`; one that no decoder
    // recognised leaves the rows as they are. Rows keep the order of their first reading.
    void Take(const std::string& address, const SensorReading& reading, int64_t seconds);

    size_t size() const { return rows_.size(); }
    const SensorRow& operator[](size_t row) const { return rows_[row]; }
    // The row of `address`, or -1.
    int RowOf(const std::string& address) const;

    // The rows changed or added since the last call, each once, ascending; the view's frame
    // takes them.
    std::vector<size_t> TakeChanged();

    void Clear();
    // The rows of `addresses` go; the others keep their order, at lower rows. Returns how
    // many went.
    size_t Forget(const std::vector<std::string>& addresses);

private:
    std::vector<SensorRow> rows_;
    std::unordered_map<std::string, size_t> byAddress_;
    std::vector<size_t> changed_;
    std::vector<uint8_t> isChanged_;
};

// The value under `key` in `values`, or null.
const SensorValue* FindSensorValue(const std::vector<SensorValue>& values, const std::string& key);

// "21.9 °C", "40 %", "yes": a value as the views show it, with the decimals its format carries.
std::string SensorValueText(const SensorValue& value);

}  // namespace quorrel
