// SPDX-License-Identifier: GPL-3.0-or-later
// BTHome version 2 (service data 0xFCD2): a device information byte, then objects, each an
// object id and a little-endian value whose size and factor the id fixes.
#include <algorithm>

#include "dissect/frame_decoders.h"

namespace quorrel {

namespace {

enum class Object : uint8_t {
    kNumber,  // a scaled number
    kEvent,   // a button event
    kSized,   // a length byte, then that many bytes (text or raw)
};

struct BthomeObject {
    uint8_t id;
    const char* name;
    uint8_t size;
    Sign sign;
    double factor;
    uint8_t decimals;
    const char* unit;
    Object form = Object::kNumber;
};

constexpr Sign U = Sign::kUnsigned;
constexpr Sign S = Sign::kSigned;

// The object ids of BTHome v2, sorted by id. A binary sensor is a one-byte 0 or 1.
constexpr BthomeObject kObjects[] = {
    {0x00, "Packet id", 1, U, 1, 0, nullptr},
    {0x01, "Battery", 1, U, 1, 0, "%"},
    {0x02, "Temperature", 2, S, 0.01, 2, "°C"},
    {0x03, "Humidity", 2, U, 0.01, 2, "%"},
    {0x04, "Pressure", 3, U, 0.01, 2, "hPa"},
    {0x05, "Illuminance", 3, U, 0.01, 2, "lux"},
    {0x06, "Mass", 2, U, 0.01, 2, "kg"},
    {0x07, "Mass", 2, U, 0.01, 2, "lb"},
    {0x08, "Dew point", 2, S, 0.01, 2, "°C"},
    {0x09, "Count", 1, U, 1, 0, nullptr},
    {0x0A, "Energy", 3, U, 0.001, 3, "kWh"},
    {0x0B, "Power", 3, U, 0.01, 2, "W"},
    {0x0C, "Voltage", 2, U, 0.001, 3, "V"},
    {0x0D, "PM2.5", 2, U, 1, 0, "µg/m³"},
    {0x0E, "PM10", 2, U, 1, 0, "µg/m³"},
    {0x0F, "Generic boolean", 1, U, 1, 0, nullptr},
    {0x10, "Power (on/off)", 1, U, 1, 0, nullptr},
    {0x11, "Opening", 1, U, 1, 0, nullptr},
    {0x12, "CO2", 2, U, 1, 0, "ppm"},
    {0x13, "TVOC", 2, U, 1, 0, "µg/m³"},
    {0x14, "Moisture", 2, U, 0.01, 2, "%"},
    {0x15, "Battery low", 1, U, 1, 0, nullptr},
    {0x16, "Battery charging", 1, U, 1, 0, nullptr},
    {0x17, "Carbon monoxide", 1, U, 1, 0, nullptr},
    {0x18, "Cold", 1, U, 1, 0, nullptr},
    {0x19, "Connectivity", 1, U, 1, 0, nullptr},
    {0x1A, "Door", 1, U, 1, 0, nullptr},
    {0x1B, "Garage door", 1, U, 1, 0, nullptr},
    {0x1C, "Gas", 1, U, 1, 0, nullptr},
    {0x1D, "Heat", 1, U, 1, 0, nullptr},
    {0x1E, "Light", 1, U, 1, 0, nullptr},
    {0x1F, "Lock", 1, U, 1, 0, nullptr},
    {0x20, "Moisture (wet)", 1, U, 1, 0, nullptr},
    {0x21, "Motion", 1, U, 1, 0, nullptr},
    {0x22, "Moving", 1, U, 1, 0, nullptr},
    {0x23, "Occupancy", 1, U, 1, 0, nullptr},
    {0x24, "Plug", 1, U, 1, 0, nullptr},
    {0x25, "Presence", 1, U, 1, 0, nullptr},
    {0x26, "Problem", 1, U, 1, 0, nullptr},
    {0x27, "Running", 1, U, 1, 0, nullptr},
    {0x28, "Safety", 1, U, 1, 0, nullptr},
    {0x29, "Smoke", 1, U, 1, 0, nullptr},
    {0x2A, "Sound", 1, U, 1, 0, nullptr},
    {0x2B, "Tamper", 1, U, 1, 0, nullptr},
    {0x2C, "Vibration", 1, U, 1, 0, nullptr},
    {0x2D, "Window", 1, U, 1, 0, nullptr},
    {0x2E, "Humidity", 1, U, 1, 0, "%"},
    {0x2F, "Moisture", 1, U, 1, 0, "%"},
    {0x3A, "Button", 1, U, 1, 0, nullptr, Object::kEvent},
    {0x3C, "Dimmer", 2, U, 1, 0, nullptr},
    {0x3D, "Count", 2, U, 1, 0, nullptr},
    {0x3E, "Count", 4, U, 1, 0, nullptr},
    {0x3F, "Rotation", 2, S, 0.1, 1, "°"},
    {0x40, "Distance", 2, U, 1, 0, "mm"},
    {0x41, "Distance", 2, U, 0.1, 1, "m"},
    {0x42, "Duration", 3, U, 0.001, 3, "s"},
    {0x43, "Current", 2, U, 0.001, 3, "A"},
    {0x44, "Speed", 2, U, 0.01, 2, "m/s"},
    {0x45, "Temperature", 2, S, 0.1, 1, "°C"},
    {0x46, "UV index", 1, U, 0.1, 1, nullptr},
    {0x47, "Volume", 2, U, 0.1, 1, "L"},
    {0x48, "Volume", 2, U, 1, 0, "mL"},
    {0x49, "Volume flow rate", 2, U, 0.001, 3, "m³/h"},
    {0x4A, "Voltage", 2, U, 0.1, 1, "V"},
    {0x4B, "Gas", 3, U, 0.001, 3, "m³"},
    {0x4C, "Gas", 4, U, 0.001, 3, "m³"},
    {0x4D, "Energy", 4, U, 0.001, 3, "kWh"},
    {0x4E, "Volume", 4, U, 0.001, 3, "L"},
    {0x4F, "Water", 4, U, 0.001, 3, "L"},
    {0x50, "Timestamp", 4, U, 1, 0, "s"},
    {0x51, "Acceleration", 2, U, 0.001, 3, "m/s²"},
    {0x52, "Gyroscope", 2, U, 0.001, 3, "°/s"},
    {0x53, "Text", 0, U, 1, 0, nullptr, Object::kSized},
    {0x54, "Raw", 0, U, 1, 0, nullptr, Object::kSized},
    {0x55, "Volume storage", 4, U, 0.001, 3, "L"},
    {0x56, "Conductivity", 2, U, 1, 0, "µS/cm"},
    {0x57, "Temperature", 1, S, 1, 0, "°C"},
    {0x58, "Temperature", 1, S, 0.35, 2, "°C"},
    {0x59, "Count", 1, S, 1, 0, nullptr},
    {0x5A, "Count", 2, S, 1, 0, nullptr},
    {0x5B, "Count", 4, S, 1, 0, nullptr},
    {0x5C, "Power", 4, S, 0.01, 2, "W"},
    {0x5D, "Current", 2, S, 0.001, 3, "A"},
    {0x5E, "Direction", 2, U, 0.01, 2, "°"},
    {0x5F, "Precipitation", 2, U, 0.1, 1, "mm"},
    {0x60, "Channel", 1, U, 1, 0, nullptr},
    {0x61, "Rotational speed", 2, U, 1, 0, "rpm"},
    {0x62, "Speed", 4, S, 0.000001, 6, "m/s"},
    {0x63, "Acceleration", 4, S, 0.000001, 6, "m/s²"},
    {0xF0, "Device type id", 2, U, 1, 0, nullptr},
    {0xF1, "Firmware version", 4, U, 1, 0, nullptr},
    {0xF2, "Firmware version", 3, U, 1, 0, nullptr},
};

const BthomeObject* FindObject(uint8_t id) {
    const BthomeObject* end = std::end(kObjects);
    const BthomeObject* row =
        std::lower_bound(std::begin(kObjects), end, id,
                         [](const BthomeObject& entry, uint8_t value) { return entry.id < value; });
    return row != end && row->id == id ? row : nullptr;
}

const char* ButtonEventName(int64_t event) {
    static const char* const kEvents[] = {"none",
                                          "press",
                                          "double press",
                                          "triple press",
                                          "long press",
                                          "long double press",
                                          "long triple press"};
    if (event >= 0 && event < 7)
        return kEvents[event];
    return event == 0x80 ? "hold press" : nullptr;
}

// Adds one object's field, spanning its id byte and value. Returns false when the object
// cannot be read, which ends the walk since the next object's start is then unknown.
bool AddObject(FieldWriter& w, const BthomeObject& object, size_t idOffset) {
    ByteCursor& cursor = w.cursor();
    if (object.form == Object::kSized) {
        const uint8_t size = cursor.Peek();
        if (!cursor.Has(size_t{1} + size))
            return false;
        // The field covers the value alone, since its text is made from its bytes.
        cursor.Skip(1);
        w.Bytes(object.name, object.id == 0x53 ? ValueKind::kText : ValueKind::kBytes, size);
        return true;
    }
    const ValueKind kind = object.form == Object::kEvent  ? ValueKind::kNamed
                           : object.factor != 1           ? ValueKind::kScaled
                           : object.sign == Sign::kSigned ? ValueKind::kSigned
                                                          : ValueKind::kUnsigned;
    Field* value = w.Number(object.name, kind, object.size, ByteOrder::kLittle, object.sign);
    if (!value)
        return false;
    value->offset = uint16_t(idOffset);
    value->length = uint16_t(object.size + 1);
    value->width = object.size;
    value->scale = object.factor;
    value->decimals = object.decimals;
    value->unit = object.unit;
    if (object.form == Object::kEvent)
        value->text = ButtonEventName(value->number);
    return true;
}

}  // namespace

void DissectBthome(FieldWriter& w) {
    const uint8_t info = w.cursor().Peek();
    const size_t infoOffset = w.cursor().Position();
    if (!FieldWriter::Identify(w.Number("Device information", ValueKind::kHex, 1),
                               FieldId::kBthomeDeviceInformation))
        return;
    const int version = info >> 5;
    {
        FieldWriter::Children bits(w);
        w.Add("Encrypted", ValueKind::kBool, infoOffset, 1).number = info & 1;
        w.Add("Trigger based", ValueKind::kBool, infoOffset, 1).number = (info >> 2) & 1;
        w.Add("Version", ValueKind::kUnsigned, infoOffset, 1).number = version;
    }
    if (version != 2) {
        w.Rest("Data");
        return;
    }
    if (info & 1) {
        // Objects, then a 4-byte counter and a 4-byte message integrity check.
        w.Rest("Encrypted objects");
        return;
    }
    ByteCursor& cursor = w.cursor();
    while (cursor.Remaining()) {
        const size_t idOffset = cursor.Position();
        const BthomeObject* object = FindObject(cursor.Peek());
        if (!object) {
            w.Rest("Unknown object");
            return;
        }
        cursor.Skip(1);
        if (!AddObject(w, *object, idOffset)) {
            if (Field* rest = w.Rest("Cut short")) {
                rest->offset = uint16_t(idOffset);
                rest->length = uint16_t(rest->length + 1);
            }
            w.Flag("a BTHome object runs past the end of the data");
            return;
        }
    }
}

}  // namespace quorrel
