// SPDX-License-Identifier: GPL-3.0-or-later
// Sensor formats as data. Each device model is one row: how its advert is recognised and
// where each of its readings lies. The dispatcher (sensor_decoder.cpp) reads the rows; only a
// format that cannot be said as offsets and scales names a function of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dissect/byte_cursor.h"
#include "dissect/sensors/sensor_reading.h"

namespace quorrel::sensors {

// Where a model's payload is carried.
enum class Carrier : uint8_t {
    kManufacturer,  // manufacturer specific data; `id` is the company identifier
    kAnyCompany,    // manufacturer specific data whose first two bytes are readings, not a
                    // company: recognised by name and length alone; the payload includes them
    kServiceData,   // 16-bit UUID service data; `id` is the UUID
};

// A reading that needs more than a scaled integer.
enum class Transform : uint8_t {
    kNone,
    // Govee's three bytes holding temperature*10000 + humidity*10 in one number, with the
    // top bit as the sign of the temperature.
    kGoveePackedTemp,
    kGoveePackedHum,
    // A number whose top bit is its sign (sign and magnitude).
    kSignMagnitude,
    // Decimal digits of the raw number: (raw / divisor) % modulus, as Govee's PM2.5
    // sensor packs three readings in one number.
    kDigits,
    // The same digits of the number without its top bit, negative when that bit is set
    // (the PM2.5 sensor's temperature below freezing).
    kSignedDigits,
    // SwitchBot's temperature: byte 0 holds tenths in its low nibble, byte 1 whole
    // degrees in its low seven bits and the sign (set for above zero) in its top bit.
    kSwitchBotTemp,
    // Ruuvi format 3's temperature: whole degrees with a sign bit, then hundredths.
    kRuuvi3Temp,
    // Minutes then seconds, one byte each, given in seconds.
    kMinutesSeconds,
    // 1 when the raw value is not zero, for a state with several "true" codes.
    kNonZero,
    // The four bytes are an IEEE 754 single-precision number.
    kFloat32,
    // 1 when the raw value (after the bit field) is the layout's `divisor`, else 0: a state
    // that one code of several means.
    kEquals,
};

struct ValueLayout {
    const char* key;
    const char* unit;
    uint8_t offset;  // in the payload
    uint8_t width;   // bytes, 1 to 4
    bool isSigned;
    ByteOrder order;
    double scale;
    double add;  // after scaling
    uint8_t decimals;
    // A bit field: the raw value is (raw >> shift) & mask when mask is nonzero.
    uint8_t shift;
    uint32_t mask;
    bool isBool;
    // A raw value (after the bit field) that means "not measured": no value is given.
    bool hasInvalid;
    int64_t invalid;
    Transform transform;
    // The reading is given only when payload[condOffset] & condMask equals condValue.
    uint8_t condOffset;
    uint8_t condMask;
    uint8_t condValue;
    // An upper bound of its own (a grill probe reads past the room sensors' 150 °C).
    double max;
    uint32_t divisor;  // kDigits
    uint32_t modulus;  // kDigits; 0 for none

    // The rows read best as a chain: V("hum", "%", 3, 2).Be().Scale(0.01, 2).
    constexpr ValueLayout Be() const {
        ValueLayout c = *this;
        c.order = ByteOrder::kBig;
        return c;
    }
    constexpr ValueLayout Signed() const {
        ValueLayout c = *this;
        c.isSigned = true;
        return c;
    }
    constexpr ValueLayout Scale(double s, uint8_t d) const {
        ValueLayout c = *this;
        c.scale = s;
        c.decimals = d;
        return c;
    }
    constexpr ValueLayout Add(double a) const {
        ValueLayout c = *this;
        c.add = a;
        return c;
    }
    constexpr ValueLayout Bits(uint8_t s, uint32_t m) const {
        ValueLayout c = *this;
        c.shift = s;
        c.mask = m;
        return c;
    }
    constexpr ValueLayout Bool() const {
        ValueLayout c = *this;
        c.isBool = true;
        return c;
    }
    constexpr ValueLayout Invalid(int64_t raw) const {
        ValueLayout c = *this;
        c.hasInvalid = true;
        c.invalid = raw;
        return c;
    }
    constexpr ValueLayout Tf(Transform t) const {
        ValueLayout c = *this;
        c.transform = t;
        return c;
    }
    constexpr ValueLayout If(uint8_t offset_, uint8_t mask_, uint8_t value_) const {
        ValueLayout c = *this;
        c.condOffset = offset_;
        c.condMask = mask_;
        c.condValue = value_;
        return c;
    }
    constexpr ValueLayout Max(double m) const {
        ValueLayout c = *this;
        c.max = m;
        return c;
    }
    constexpr ValueLayout Digits(uint32_t d, uint32_t m) const {
        ValueLayout c = *this;
        c.transform = Transform::kDigits;
        c.divisor = d;
        c.modulus = m;
        return c;
    }
    constexpr ValueLayout Equals(uint32_t code) const {
        ValueLayout c = *this;
        c.transform = Transform::kEquals;
        c.divisor = code;
        return c;
    }
    constexpr ValueLayout SignedDigits(uint32_t d, uint32_t m) const {
        ValueLayout c = Digits(d, m);
        c.transform = Transform::kSignedDigits;
        return c;
    }
};

// An unsigned little-endian integer of `width` bytes at `offset`, unscaled.
constexpr ValueLayout V(const char* key, const char* unit, uint8_t offset, uint8_t width) {
    return ValueLayout{key, unit, offset, width, false, ByteOrder::kLittle, 1, 0, 0,
                       0,   0,    false,  false, 0,     Transform::kNone,   0, 0, 0,
                       0,   1,    0};
}

// A fixed byte that tells a model's payload from others under the same identifier.
struct FixedByte {
    uint8_t offset;
    uint8_t value;
    uint8_t mask;
};

// One structure's AD data, from its identifier on.
struct StructureBytes {
    const uint8_t* data;
    size_t size;
    BeaconKind frame;
};

struct Payload {
    const uint8_t* data;
    size_t size;
    const char* name;  // the local name, not terminated; nullptr without one
    size_t nameSize;
    // The beacon frame the advert's facts found in the payload's structure, or kNone.
    BeaconKind frame = BeaconKind::kNone;
    // The advert's 16-bit service data structures, for the rows that pair with one.
    const StructureBytes* serviceData = nullptr;
    int serviceDataCount = 0;
};

// Code for a format that is not a list of values; returns false when the payload is not one.
using FormatFunction = bool (*)(const Payload&, SensorReading&);

struct ModelRow {
    const char* brand;
    const char* model;
    Carrier carrier;
    uint16_t id;
    uint8_t minSize;  // of the payload
    uint8_t maxSize;
    const char* namePrefix;  // nullptr: any name or none
    FixedByte fixed[4];
    uint8_t fixedCount;
    const ValueLayout* values;
    uint8_t valueCount;
    FormatFunction format;  // run after the values, when set
    // A second row for a model another row already names (the same format under an older
    // identifier, or without the name that tells models apart): not counted again.
    bool alias;
    // A row of a beacon's frame: the advert's facts, not the row, tell whether the payload
    // is one, so that every reader of the advert agrees on it.
    BeaconKind frame;
    // Manufacturer data that says nothing of its model, recognised by the same advert's
    // service data under `pairUuid` (offsets after the UUID): SwitchBot's device type.
    uint16_t pairUuid = 0;
    FixedByte paired[2] = {};
    uint8_t pairedCount = 0;
    // A big-endian 16-bit number at `rangeOffset` within rangeLow..rangeHigh (a Tilt Pro's
    // gravity in ten-thousandths, a Tilt's in thousandths).
    bool hasRange = false;
    uint8_t rangeOffset = 0;
    uint16_t rangeLow = 0;
    uint16_t rangeHigh = 0;

    constexpr ModelRow Name(const char* prefix) const {
        ModelRow c = *this;
        c.namePrefix = prefix;
        return c;
    }
    constexpr ModelRow Fix(uint8_t offset, uint8_t value, uint8_t mask = 0xFF) const {
        ModelRow c = *this;
        c.fixed[c.fixedCount++] = FixedByte{offset, value, mask};
        return c;
    }
    template <size_t N>
    constexpr ModelRow Values(const ValueLayout (&list)[N]) const {
        ModelRow c = *this;
        c.values = list;
        c.valueCount = uint8_t(N);
        return c;
    }
    constexpr ModelRow Alias() const {
        ModelRow c = *this;
        c.alias = true;
        return c;
    }
    constexpr ModelRow Frame(BeaconKind kind) const {
        ModelRow c = *this;
        c.frame = kind;
        return c;
    }
    constexpr ModelRow Paired(uint16_t uuid, uint8_t offset, uint8_t value,
                              uint8_t mask = 0xFF) const {
        ModelRow c = *this;
        c.pairUuid = uuid;
        c.paired[c.pairedCount++] = FixedByte{offset, value, mask};
        return c;
    }
    constexpr ModelRow Between(uint8_t offset, uint16_t low, uint16_t high) const {
        ModelRow c = *this;
        c.hasRange = true;
        c.rangeOffset = offset;
        c.rangeLow = low;
        c.rangeHigh = high;
        return c;
    }
    constexpr ModelRow Code(FormatFunction f) const {
        ModelRow c = *this;
        c.format = f;
        return c;
    }
};

constexpr ModelRow M(const char* brand, const char* model, Carrier carrier, uint16_t id,
                     uint8_t minSize, uint8_t maxSize) {
    return ModelRow{brand,   model,
                    carrier, id,
                    minSize, maxSize,
                    nullptr, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                    0,       nullptr,
                    0,       nullptr,
                    false,   BeaconKind::kNone};
}

// The table, in the order rows are tried for one identifier.
const ModelRow* Models();
size_t RowCount();
// The models, without the rows that only repeat one.
size_t ModelCount();

// The formats that need code of their own (sensor_formats.cpp).
bool DecodeQingpingObjects(const Payload& payload, SensorReading& out);
bool DecodeMopekaLevel(const Payload& payload, SensorReading& out);
bool DecodeMopekaWaterLevel(const Payload& payload, SensorReading& out);
bool DecodeMopekaAirLevel(const Payload& payload, SensorReading& out);
bool DecodeInodeMeter(const Payload& payload, SensorReading& out);
bool DecodeNodOnButton(const Payload& payload, SensorReading& out);
bool DecodeTeltonikaEye(const Payload& payload, SensorReading& out);
bool DecodeLaicaScale(const Payload& payload, SensorReading& out);
bool DecodeSensorPush(const Payload& payload, SensorReading& out);

// Reads one value layout into `out` (with its Fahrenheit twin for a temperature), or into
// `out.dropped` when it cannot be true. Skips it when the payload is too short for it.
void AddValue(const ValueLayout& layout, const Payload& payload, SensorReading& out);

// Adds a value after checking that it can be true.
void AddChecked(SensorReading& out, const char* key, double number, const char* unit,
                uint8_t decimals, bool isBool = false, double max = 0);

}  // namespace quorrel::sensors
