// SPDX-License-Identifier: GPL-3.0-or-later
// The few formats that are not values at fixed places: Qingping's list of objects, the
// Mopeka tank level that depends on the temperature, the iNode meters' readings that
// depend on the meter's constant, and SensorPush's readings packed into one number.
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
            case 0x04:  // the door: 0 open, 1 closed, 2 open for too long
                if (length == 1) {
                    AddChecked(out, "open", value[0] != 1, "", 0, true);
                    AddChecked(out, "left_open", value[0] == 2, "", 0, true);
                }
                break;
            case 0x08:  // motion, then the illuminance in three bytes
                if (length == 4) {
                    AddChecked(out, "motion", value[0] != 0, "", 0, true);
                    AddChecked(out, "lux", Le(value + 1, 3), "lx", 0);
                }
                break;
            case 0x0F:  // the advert's counter
                if (length == 1)
                    AddChecked(out, "packet", value[0], "", 0);
                break;
            case 0x11:  // light or dark, without a number
                if (length == 1)
                    AddChecked(out, "light", value[0] != 0, "", 0, true);
                break;
            default:
                break;
        }
        at += 2 + length;
    }
    return true;
}

// Mopeka: the level is an echo's time of flight, turned into a height by the speed of
// sound in the medium at the sensor's temperature (its raw byte, degrees + 40): a quadratic
// in that byte per medium. The two top bits of the level are the echo's quality; with
// quality 0 there is no level to give. Given in centimetres and, as the gateways publish it
// beside them, in inches.
struct SoundSpeed {
    double c0, c1, c2;
};

bool DecodeMopeka(const Payload& payload, SensorReading& out, SoundSpeed medium) {
    const double volt = (payload.data[1] & 0x7F) / 32.0;
    AddChecked(out, "batt", std::clamp((volt - 2.2) / 0.65 * 100, 0.0, 100.0), "%", 0);
    const unsigned raw = payload.data[3] | (payload.data[4] & 0x3F) << 8;
    const unsigned quality = payload.data[4] >> 6;
    if (quality == 0)
        return true;
    const double t = payload.data[2] & 0x7F;
    const double mmPerStep = medium.c0 + medium.c1 * t + medium.c2 * t * t;
    const double cm = raw * mmPerStep / 10;
    AddChecked(out, "lvl_cm", cm, "cm", 1);  // with its twin in inches
    return true;
}

bool DecodeMopekaLevel(const Payload& payload, SensorReading& out) {
    return DecodeMopeka(payload, out, {0.573045, -0.002822, -0.00000535});  // propane
}

bool DecodeMopekaWaterLevel(const Payload& payload, SensorReading& out) {
    return DecodeMopeka(payload, out, {0.600592, 0.003124, -0.00001368});
}

bool DecodeMopekaAirLevel(const Payload& payload, SensorReading& out) {
    return DecodeMopeka(payload, out, {0.153096, 0.000327, -0.000000294});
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

// SensorPush: the bytes after the type byte are one little-endian number holding each
// reading as a count of steps from its range's low end, the first reading in the lowest
// "digit" of a mixed radix whose bases are the ranges' numbers of steps. The type byte's top
// six bits name the model and so its readings.
namespace {

struct PackedRange {
    const char* key;
    const char* unit;
    double low, high, step, scale;
    uint8_t decimals;
};

constexpr PackedRange kHtw[] = {
    {"tempc", "°C", -40, 125, 0.0025, 1, 2},
    {"hum", "%", 0, 100, 0.0025, 1, 2},
};
constexpr PackedRange kHtpxw[] = {
    {"tempc", "°C", -40, 140, 0.0025, 1, 2},
    {"hum", "%", 0, 100, 0.0025, 1, 2},
    {"pres", "hPa", 30000, 125000, 1, 0.01, 2},  // given in pascals
};
// A thermocouple, reading far past the room sensors' 150 °C.
constexpr PackedRange kTcx[] = {
    {"tempc", "°C", -200, 1800, 0.0625, 1, 2},
};

template <size_t N>
void AddPacked(uint64_t packed, const PackedRange (&ranges)[N], SensorReading& out) {
    for (const PackedRange& range : ranges) {
        const uint64_t steps = uint64_t((range.high - range.low) / range.step + 0.5) + 1;
        const double value = (range.low + double(packed % steps) * range.step) * range.scale;
        AddChecked(out, range.key, value, range.unit, range.decimals, false, range.high);
        packed /= steps;
    }
}

}  // namespace

bool DecodeSensorPush(const Payload& payload, SensorReading& out) {
    uint64_t packed = 0;
    for (size_t k = payload.size; k-- > 1;)
        packed = packed << 8 | payload.data[k];
    switch (payload.data[0] >> 2) {
        case 0:
            AddPacked(packed, kHtpxw, out);
            return true;
        case 1:
            AddPacked(packed, kHtw, out);
            return true;
        case 2:
            AddPacked(packed, kTcx, out);
            return true;
        default:
            return false;
    }
}

}  // namespace quorrel::sensors
