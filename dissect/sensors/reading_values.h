// SPDX-License-Identifier: GPL-3.0-or-later
// Adding values to a sensor reading the way every format decoder does: temperatures in both
// scales, and a reading that cannot be true set aside with its reason rather than published.
#pragma once

#include <cstdint>

#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

// Adds `key` unless the reading already has it: a format that repeats an object (two
// channels of one kind) gives its first, so that a key never means two things at once.
void AddReading(SensorReading& out, const char* key, double number, const char* unit,
                uint8_t decimals);
// Adds "tempc" and "tempf".
void AddTemperature(SensorReading& out, double celsius, uint8_t decimals);
void AddFlag(SensorReading& out, const char* key, bool on);

}  // namespace quorrel
