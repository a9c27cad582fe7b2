// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor formats that need code rather than a table row: type-length-value objects and
// encryption. Each fills `out` from one service data's bytes and returns whether the advert
// was the format's; `keys` may be null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

// Service data 0xFE95 (Xiaomi MiBeacon). `data`/`size`: the service data after the UUID.
bool DecodeMiBeacon(const SensorAdvert& advert, const uint8_t* data, size_t size,
                    const SensorKeys* keys, SensorReading& out);
// Service data 0xFCD2 (BTHome v2, plain or encrypted).
bool DecodeBthomeSensor(const SensorAdvert& advert, const uint8_t* data, size_t size,
                        const SensorKeys* keys, SensorReading& out);
// Models the MiBeacon product-id table knows, for SensorModelCount.
size_t MiBeaconModelCount();

}  // namespace quorrel
