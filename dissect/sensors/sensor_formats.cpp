// SPDX-License-Identifier: GPL-3.0-or-later
// The few formats that are not values at fixed places: Qingping's list of objects, the
// Mopeka tank level that depends on the temperature, and the iNode meters' readings that
// depend on the meter's constant.
#include <algorithm>

#include "dissect/sensors/sensor_table.h"

namespace quorrel::sensors {

namespace {

uint32_t Le(const uint8_t* p, size_t size) {
    uint32_t value = 0;
    for (size_t k = size; k-- > 0;)
        value = value << 8 | p[k];
    return value;
}

}  // namespace

// Qingping service data: flags, device type, address, then objects of type, length and
// little-endian value. An object cut short ends the list; unknown ones are skipped.
bool DecodeQingpingObjects(const Payload& payload, SensorReading& out) {
    size_t at = 8;
    while (at + 2 <= payload.size) {
        const uint8_t type = payload.data[at];
        const size_t length = payload.data[at + 1];
        const uint8_t* value = payload.data + at + 2;
        if (at + 2 + length > payload.size)
            break;
        switch (type) {
            case 0x01:
                if (length == 4) {
                    AddChecked(out, "tempc", int16_t(Le(value, 2)) / 10.0, "°C", 1);
                    AddChecked(out, "hum", Le(value + 2, 2) / 10.0, "%", 1);
                }
                break;
            case 0x02:
                if (length == 1)
                    AddChecked(out, "batt", value[0], "%", 0);
                break;
            case 0x07:
                if (length == 2)
                    AddChecked(out, "pres", Le(value, 2) / 10.0, "hPa", 1);
                break;
            case 0x09:
                if (length == 4)
                    AddChecked(out, "lux", Le(value, 4), "lx", 0);
                break;
            case 0x12:
                if (length == 4) {
                    AddChecked(out, "pm25", Le(value, 2), "µg/m³", 0);
                    AddChecked(out, "pm10", Le(value + 2, 2), "µg/m³", 0);
                }
                break;
            case 0x13:
                if (length == 2)
                    AddChecked(out, "co2", Le(value, 2), "ppm", 0);
                break;
            default:
                break;
        }
        at += 2 + length;
    }
    return true;
}

// Mopeka: the level is an echo's time of flight, turned into a height by the speed of
// sound in propane at the sensor's temperature (its raw byte, degrees + 40). The two top
// bits of the level are the echo's quality; with quality 0 there is no level to give.
bool DecodeMopekaLevel(const Payload& payload, SensorReading& out) {
    const double volt = (payload.data[1] & 0x7F) / 32.0;
    AddChecked(out, "batt", std::clamp((volt - 2.2) / 0.65 * 100, 0.0, 100.0), "%", 0);
    const unsigned raw = payload.data[3] | (payload.data[4] & 0x3F) << 8;
    const unsigned quality = payload.data[4] >> 6;
    if (quality == 0)
        return true;
    const double t = payload.data[2] & 0x7F;
    const double mmPerStep = 0.573045 - 0.002822 * t - 0.00000535 * t * t;
    AddChecked(out, "lvl_cm", raw * mmPerStep / 10, "cm", 1);
    return true;
}

// iNode energy meters: the pulses of the last minute and in all, turned into power and
// energy (or flow and volume) by the meter's pulses per unit, the low 14 bits of its
// constant. Meters whose constant has bit 12 or 13 set count cubic metres.
bool DecodeInodeMeter(const Payload& payload, SensorReading& out) {
    const uint8_t* p = payload.data;
    const uint32_t pulses = Le(p, 2);
    const uint32_t total = Le(p + 2, 4);
    const uint32_t constant = Le(p + 6, 2) & 0x3FFF;
    if (constant == 0)
        return true;
    const bool volume = (constant & 0x3000) != 0;
    AddChecked(out, "avg", pulses * 60.0 / constant, volume ? "m³" : "kW", 3);
    AddChecked(out, "sum", double(total) / constant, volume ? "m³" : "kWh", 3);
    const unsigned level = p[8] >> 4;
    AddChecked(out, "batt", level <= 1 ? 100 : std::min(100u, (level - 1) * 10), "%", 0);
    return true;
}

}  // namespace quorrel::sensors
