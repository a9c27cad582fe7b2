// SPDX-License-Identifier: GPL-3.0-or-later
// The "sensor" member of a report's JSON line (docs/json.md): the brand, the model and the
// values of a recognised sensor under the gateways' keys.
#pragma once

#include "dissect/json_lines.h"
#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

// Appends `"sensor":{...}` for a recognised reading; nothing otherwise. Numbers carry the
// decimals of the format, trailing zeros left out (21.9, not 21.899999 or 21.90); booleans
// are true or false.
void AppendSensorJson(JsonBuffer& out, const SensorReading& reading);

// Puts the sensor member into the report object that `out` ends with (its last characters
// "}\n", as AppendReportJson writes it), after the report's other members, so that a reader
// of the older lines sees them unchanged. Nothing changes for a reading not recognised.
void AddSensorToReportJson(JsonBuffer& out, const SensorReading& reading);

}  // namespace quorrel
