// SPDX-License-Identifier: GPL-3.0-or-later
// Formats whose readings are not at fixed places or need more than a scale: the NodOn NIU's
// press codes, the Teltonika EYE sensor's flagged list and the Laica scale's masked bytes.
#include <cmath>

#include "dissect/sensors/sensor_table.h"

namespace quorrel::sensors {

// NodOn NIU: the last byte is the press. The gateways publish it as a number of presses,
// 9 for a long press and 10 for its release.
bool DecodeNodOnButton(const Payload& payload, SensorReading& out) {
    static constexpr uint8_t kPresses[] = {1, 2, 9, 10, 3, 4, 5};
    const uint8_t code = payload.data[15];
    if (code < 1 || code > sizeof kPresses)
        return false;
    AddChecked(out, "button", kPresses[code - 1], "", 0);
    return true;
}

// Teltonika EYE: a version byte, then flags, each set bit adding its reading in the order of
// the bits: temperature (big-endian hundredths), humidity, the magnet's state (bit 3, no
// byte), movement (moving bit and a 15-bit count), pitch and roll, low battery (no byte),
// and the battery in 10 mV steps above 2 V.
bool DecodeTeltonikaEye(const Payload& payload, SensorReading& out) {
    const uint8_t* p = payload.data;
    const size_t size = payload.size;
    const uint8_t flags = p[1];
    size_t at = 2;
    auto has = [&](size_t bytes) { return at + bytes <= size; };
    if (flags & 0x01) {
        if (!has(2))
            return false;
        AddChecked(out, "tempc", int16_t(p[at] << 8 | p[at + 1]) / 100.0, "°C", 2);
        at += 2;
    }
    if (flags & 0x02) {
        if (!has(1))
            return false;
        AddChecked(out, "hum", p[at], "%", 0);
        at += 1;
    }
    if (flags & 0x04)
        AddChecked(out, "magnet", (flags & 0x08) ? 1 : 0, "", 0, true);
    if (flags & 0x10) {
        if (!has(2))
            return false;
        AddChecked(out, "moving", (p[at] & 0x80) ? 1 : 0, "", 0, true);
        AddChecked(out, "mov", (p[at] & 0x7F) << 8 | p[at + 1], "", 0);
        at += 2;
    }
    if (flags & 0x20) {
        if (!has(3))
            return false;
        AddChecked(out, "pitch", int8_t(p[at]), "°", 0);
        AddChecked(out, "roll", int16_t(p[at + 1] << 8 | p[at + 2]), "°", 0);
        at += 3;
    }
    AddChecked(out, "lowbatt", (flags & 0x40) ? 1 : 0, "", 0, true);
    if (flags & 0x80) {
        if (!has(1))
            return false;
        AddChecked(out, "volt", 2.0 + p[at] * 0.01, "V", 2);
    }
    return true;
}

// Laica: the bytes after the address are masked with 0xA0; in a weighing frame (type 0x0D)
// the low 18 bits of the four big-endian bytes are the weight in grams, shown to 100 g.
bool DecodeLaicaScale(const Payload& payload, SensorReading& out) {
    const uint8_t* p = payload.data;
    if (p[10] != 0x0D && p[10] != 0x06)
        return false;
    if (p[10] == 0x0D) {
        uint32_t value = 0;
        for (int k = 6; k < 10; ++k)
            value = value << 8 | uint8_t(p[k] ^ 0xA0);
        AddChecked(out, "weight", std::round((value & 0x3FFFF) / 100.0) / 10, "kg", 1);
    }
    return true;
}

}  // namespace quorrel::sensors
