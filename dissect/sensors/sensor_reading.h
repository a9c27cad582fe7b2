// SPDX-License-Identifier: GPL-3.0-or-later
// What a sensor's advert says: its maker and model and the readings it carries, each under a
// key of the BTtoMQTT convention ("tempc", "hum", "batt", ...) so that home automations
// written for the open BLE-to-MQTT gateways read Quorrel's values unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decode/advert_facts.h"

namespace quorrel {

struct SensorValue {
    const char* key = "";   // "tempc", "hum", "batt", "open", ... (static text)
    double number = 0;      // the reading; 0 or 1 for a boolean
    bool isBool = false;    // door open, motion, button pressed, ...
    const char* unit = "";  // "°C", "%", "V", "hPa", "lx", "ppm", "µg/m³", "kg", ""; static
    uint8_t decimals = 0;   // the decimals the format carries, for showing the number
};

struct SensorReading {
    const char* brand = nullptr;  // "Xiaomi", "Govee", ...; nullptr when nothing is recognised
    const char* model = nullptr;  // "LYWSD03MMC", "H5075", ...
    std::vector<SensorValue> values;
    // Readings left out because they cannot be true, each with its reason
    // ("hum 300 % is outside 0..100 %"): shown in the dissection, never published.
    std::vector<std::string> dropped;
    // The advert is a known sensor's but encrypted, and no key (or no key that verifies)
    // is known for it: no value is given rather than a wrong one.
    bool encrypted = false;
    bool wrongKey = false;  // a key is known for the advertiser but its tag does not verify

    bool Recognised() const { return model != nullptr; }
    void Clear() {
        brand = model = nullptr;
        values.clear();
        dropped.clear();
        encrypted = wrongKey = false;
    }
};

// One advert as the sensor decoders see it: the advertising data, its facts, and the
// advertiser's address most significant byte first, as it is shown.
struct SensorAdvert {
    const uint8_t* block = nullptr;
    size_t size = 0;
    const AdvertFacts* facts = nullptr;
    uint8_t address[6] = {};
};

class SensorKeys;  // the keys of encrypted advertisers (sensor_keys.h)

// Fills `out` with what the advert's sensor says; returns false, `out` cleared, when no known
// sensor sent it. `keys` may be null. Never reads outside the block.
bool DecodeSensor(const SensorAdvert& advert, const SensorKeys* keys, SensorReading& out);

// How many times DecodeSensor has read an advert in this process: the benchmarks count the
// readings per report with it.
uint64_t SensorDecoderRuns();

// How many device models the decoders know, counted from their tables.
size_t SensorModelCount();

}  // namespace quorrel
