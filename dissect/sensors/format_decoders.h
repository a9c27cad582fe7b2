// SPDX-License-Identifier: GPL-3.0-or-later
// The formats whose payload is a list of typed objects, possibly encrypted, rather than
// values at fixed places: Xiaomi's MiBeacon (service data 0xFE95) and BTHome v2 (0xFCD2).
// The dispatcher hands them the service data after its 16-bit UUID; each fills `out`
// (brand, model, values, or `encrypted`/`wrongKey`) and returns true when the advert is one
// of theirs. `keys` may be null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

bool DecodeMiBeacon(const SensorAdvert& advert, const uint8_t* serviceData, size_t size,
                    const SensorKeys* keys, SensorReading& out);
bool DecodeBthomeSensor(const SensorAdvert& advert, const uint8_t* serviceData, size_t size,
                        const SensorKeys* keys, SensorReading& out);

// The models the MiBeacon product-id table knows, and the BTHome devices known by name.
size_t MiBeaconModelCount();
size_t BthomeModelCount();

// The device models these formats know, added to the table's count.
inline size_t FormatDecoderModelCount() {
    return MiBeaconModelCount() + BthomeModelCount();
}

}  // namespace quorrel
