// SPDX-License-Identifier: GPL-3.0-or-later
// What a sensor value is called where a person reads it: "温度" / "temperature" for the
// decoders' "tempc", in the interface's language. The keys stay the data the decoders, the
// history and publishing use; only the window names them.
#pragma once

#include <QString>

namespace quorrel {

struct SensorValue;

// The value's name in the interface's language; a key the table does not know is shown as
// itself, so that a decoder's new key still shows.
QString SensorValueName(const char* key);

// "温度 (°C)": the name and, when the value has one, its unit, as the detail window's
// chooser and the chart's axis show it.
QString SensorValueLabel(const SensorValue& value);

// An iBeacon's major and minor and its measured power say which beacon it is, not what it
// measures: they never change, so a chart of one is a flat line.
bool IsBeaconIdentity(const char* key);

}  // namespace quorrel
