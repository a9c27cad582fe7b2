// SPDX-License-Identifier: GPL-3.0-or-later
// The button objects of Xiaomi's MiBeacon (0x1001, and the newer 0x4A0C..0x4A0E and
// 0x4E0C..0x4E0E) as the readings' button keys. Each device lays its keys out in its own way,
// so the MiBeacon product table names a layout per model and the objects are read by it.
//
// Presses are given in BTHome's numbering (1 press, 2 double, 3 triple, 4 long, 0xFF a press
// of no named kind) under `button` or `button1`..`button8`, and turns under `dimmer` (1 left,
// 2 right) with `steps`, so that the one event tracker reads them as it reads BTHome's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

enum class MiButtons : uint8_t {
    kNone,       // no buttons: the objects below are not read
    kSingle,     // one button: 0x1001 press 0 single, 1 double, 2 long; 0x4A0C..E, 0x4E0C..E
    kRemote,     // a remote: 0x1001's first byte is the key, 0 to 5, given as button1..button6
    kDimmer,     // Yeelight's dimmer: presses and turns in 0x1001
    kSwitch,     // a wall switch of one to three keys: 0x1001's first byte says which are
                 // pressed together; press 0 single, 1 long, 2 double
    kTwoRocker,  // Xiaomi's two-key switch: 0x4E0C..E carry 1 left, 2 right, 3 both
    kTwoKeys,    // a two-key switch with 0x4A0C..E carrying 0 left, 1 right
};

// Adds the values of the button object `id` of a model with `layout` and `keys` keys; false
// when `id` is no button object of that layout.
bool AddMiButtonObject(MiButtons layout, unsigned keys, uint16_t id, const uint8_t* value,
                       size_t size, SensorReading& out);

}  // namespace quorrel
