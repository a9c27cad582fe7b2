// SPDX-License-Identifier: GPL-3.0-or-later
// BTHome version 2 (service data 0xFCD2) as a sensor reading: the objects the dissector
// shows as fields, mapped to the gateways' keys. An encrypted advert carries its objects
// under AES-CCM, then a 4-byte counter and a 4-byte tag.
#include <array>
#include <cstring>
#include <iterator>

#include "dissect/bthome_objects.h"
#include "dissect/byte_cursor.h"
#include "dissect/sensors/aes_ccm.h"
#include "dissect/sensors/format_decoders.h"
#include "dissect/sensors/reading_values.h"
#include "dissect/sensors/sensor_keys.h"

namespace quorrel {

namespace {

enum class As : uint8_t { kNumber, kTemperature, kDewPoint, kFlag, kButton, kDimmer };

struct KeyOf {
    uint8_t id;
    const char* key;
    const char* unit;
    As as = As::kNumber;
};

// Every object of BTHome v2 that carries a reading, under the gateways' key where they have
// one (the BTtoMQTT convention's `tempc`, `hum`, `batt`, `lux`, `packet`, `rot`, `lowbatt`,
// ...) and otherwise under BTHome's own name for it. Two objects of one kind (a door and a
// window, volumes in L and mL) share a key; the first one read gives it. BTHome's count is
// `counter` and its distances `distance_mm` and `distance_m`, since a gateway message's
// `count` and `distance` are its own. Text, raw bytes and the device information objects
// carry no reading: they are read past.
constexpr KeyOf kKeys[] = {
    {0x00, "packet", ""},
    {0x01, "batt", "%"},
    {0x02, "tempc", "°C", As::kTemperature},
    {0x03, "hum", "%"},
    {0x04, "pres", "hPa"},
    {0x05, "lux", "lx"},
    {0x06, "weight", "kg"},
    {0x07, "weight", "lb"},
    {0x08, "tempc2_dp", "°C", As::kDewPoint},
    {0x09, "counter", ""},
    {0x0A, "energy", "kWh"},
    {0x0B, "power", "W"},
    {0x0C, "volt", "V"},
    {0x0D, "pm25", "µg/m³"},
    {0x0E, "pm10", "µg/m³"},
    {0x0F, "generic_boolean", "", As::kFlag},
    {0x10, "on", "", As::kFlag},    // power
    {0x11, "open", "", As::kFlag},  // opening
    {0x12, "co2", "ppm"},
    {0x13, "tvoc", "µg/m³"},
    {0x14, "moi", "%"},
    {0x15, "lowbatt", "", As::kFlag},
    {0x16, "battery_charging", "", As::kFlag},
    {0x17, "carbon_monoxide", "", As::kFlag},
    {0x18, "cold", "", As::kFlag},
    {0x19, "connectivity", "", As::kFlag},
    {0x1A, "open", "", As::kFlag},  // door
    {0x1B, "garage_door", "", As::kFlag},
    {0x1C, "gas_detected", "", As::kFlag},
    {0x1D, "heat", "", As::kFlag},
    {0x1E, "light", "", As::kFlag},
    {0x1F, "unlocked", "", As::kFlag},  // lock: 1 is unlocked
    {0x20, "moisture", "", As::kFlag},  // 1 is wet
    {0x21, "motion", "", As::kFlag},
    {0x22, "moving", "", As::kFlag},
    {0x23, "occupancy", "", As::kFlag},
    {0x24, "plug", "", As::kFlag},
    {0x25, "presence", "", As::kFlag},
    {0x26, "problem", "", As::kFlag},
    {0x27, "running", "", As::kFlag},
    {0x28, "safety", "", As::kFlag},
    {0x29, "smoke", "", As::kFlag},
    {0x2A, "sound", "", As::kFlag},
    {0x2B, "tamper", "", As::kFlag},
    {0x2C, "vibration", "", As::kFlag},
    {0x2D, "open", "", As::kFlag},  // window
    {0x2E, "hum", "%"},
    {0x2F, "moi", "%"},
    {0x3A, "button", "", As::kButton},
    {0x3C, "dimmer", "", As::kDimmer},
    {0x3D, "counter", ""},
    {0x3E, "counter", ""},
    {0x3F, "rot", "°"},
    {0x40, "distance_mm", "mm"},
    {0x41, "distance_m", "m"},
    {0x42, "duration", "s"},
    {0x43, "current", "A"},
    {0x44, "speed", "m/s"},
    {0x45, "tempc", "°C", As::kTemperature},
    {0x46, "uvi", ""},
    {0x47, "volume", "L"},
    {0x48, "volume", "mL"},
    {0x49, "volume_flow_rate", "m³/h"},
    {0x4A, "volt", "V"},
    {0x4B, "gas", "m³"},
    {0x4C, "gas", "m³"},
    {0x4D, "energy", "kWh"},
    {0x4E, "volume", "L"},
    {0x4F, "water", "L"},
    {0x50, "timestamp", "s"},
    {0x51, "acceleration", "m/s²"},
    {0x52, "gyroscope", "°/s"},
    {0x55, "volume_storage", "L"},
    {0x56, "fer", "µS/cm"},
    {0x57, "tempc", "°C", As::kTemperature},
    {0x58, "tempc", "°C", As::kTemperature},
    {0x59, "counter", ""},
    {0x5A, "counter", ""},
    {0x5B, "counter", ""},
    {0x5C, "power", "W"},
    {0x5D, "current", "A"},
    {0x5E, "direction", "°"},
    {0x5F, "precipitation", "mm"},
    {0x60, "channel", ""},
    {0x61, "rotational_speed", "rpm"},
    {0x62, "speed", "m/s"},
    {0x63, "acceleration", "m/s²"},
};

// The key of each object id, looked up once per object of every advert.
const KeyOf* FindKey(uint8_t id) {
    static const auto byId = [] {
        std::array<const KeyOf*, 256> index{};
        for (const KeyOf& row : kKeys)
            index[row.id] = &row;
        return index;
    }();
    return byId[id];
}

struct Model {
    const char* namePrefix;
    const char* model;
};

// Shelly's BLU devices speak BTHome; their advertised names tell them apart.
// The four-button devices come before the Button1, whose prefix they share.
constexpr Model kShelly[] = {
    {"SBBT-EU", "BLU Wall Switch 4"}, {"SBBT-US", "BLU RC Button 4"}, {"SBDW-", "BLU Door/Window"},
    {"SBMO-", "BLU Motion"},          {"SBBT-", "BLU Button1"},       {"SBHT-", "BLU H&T"},
};

// The advertised name, complete or shortened, starts with `prefix`.
bool NameStarts(const SensorAdvert& advert, const char* prefix) {
    const size_t prefixSize = std::strlen(prefix);
    if (!advert.facts)
        return false;
    const AdvertFacts& facts = *advert.facts;
    for (uint8_t index : {facts.shortenedName, facts.completeName}) {
        if (index == AdvertFacts::kNone)
            continue;
        const AdvertSpan name = facts.DataOf(index);
        if (name.size >= prefixSize &&
            std::memcmp(advert.block + name.offset, prefix, prefixSize) == 0)
            return true;
    }
    return false;
}

void SetModel(const SensorAdvert& advert, SensorReading& out) {
    for (const Model& row : kShelly) {
        if (NameStarts(advert, row.namePrefix)) {
            out.brand = "Shelly";
            out.model = row.model;
            return;
        }
    }
    out.brand = "BTHome";
    out.model = "BTHome v2";
}

// A device with several buttons sends one button object each, in their order; Theengs
// publishes them as button1, button2, ... with 0 for a button not pressed.
constexpr const char* kButtonKeys[] = {"button1", "button2", "button3", "button4",
                                       "button5", "button6", "button7", "button8"};
constexpr size_t kMaxButtons = std::size(kButtonKeys);

struct Buttons {
    int64_t events[kMaxButtons] = {};
    size_t count = 0;
};

void AddValue(const KeyOf& key, const BthomeObject& object, int64_t raw, SensorReading& out,
              Buttons& buttons) {
    const double number = double(raw) * object.factor;
    switch (key.as) {
        case As::kTemperature:
            AddTemperature(out, number, object.decimals);
            break;
        case As::kDewPoint:
            AddReading(out, "tempc2_dp", number, "°C", object.decimals);
            AddReading(out, "tempf2_dp", number * 1.8 + 32, "°F", object.decimals);
            break;
        case As::kFlag:
            AddFlag(out, key.key, raw != 0);
            break;
        case As::kButton:
            if (buttons.count < kMaxButtons)
                buttons.events[buttons.count] = raw;
            ++buttons.count;
            break;
        case As::kDimmer:
            // The event (1 rotated left, 2 rotated right), then the steps; event 0 is none.
            if ((raw & 0xFF) != 0) {
                AddReading(out, "dimmer", double(raw & 0xFF), "", 0);
                AddReading(out, "steps", double(raw >> 8), "", 0);
            }
            break;
        case As::kNumber:
            AddReading(out, key.key, number, key.unit, object.decimals);
            break;
    }
}

// A button's event is BTHome's code (1 press, 2 double, 3 triple, 4 long, 5 long double,
// 6 long triple, 0x80 hold). A lone button's 0 ("none") is no event, so no value.
void AddButtons(const Buttons& buttons, SensorReading& out) {
    if (buttons.count == 1) {
        if (buttons.events[0] != 0)
            AddReading(out, "button", double(buttons.events[0]), "", 0);
        return;
    }
    for (size_t k = 0; k < buttons.count && k < kMaxButtons; ++k)
        AddReading(out, kButtonKeys[k], double(buttons.events[k]), "", 0);
}

// Walks the objects; an unknown id or an object cut short ends the walk, since where the
// next object starts is then unknown.
void AddObjects(const uint8_t* bytes, size_t size, SensorReading& out) {
    ByteCursor cursor(bytes, 0, size);
    Buttons buttons;
    while (cursor.Remaining()) {
        const BthomeObject* object = FindBthomeObject(cursor.Peek());
        if (!object)
            break;
        cursor.Skip(1);
        if (object->form == BthomeForm::kSized) {
            if (!cursor.Skip(size_t{1} + cursor.Peek()))
                break;
            continue;
        }
        uint64_t value = 0;
        if (!cursor.Read(object->size, ByteOrder::kLittle, value))
            break;
        const int64_t raw =
            object->sign == Sign::kSigned ? SignExtend(value, object->size) : int64_t(value);
        if (const KeyOf* key = FindKey(object->id))
            AddValue(*key, *object, raw, out, buttons);
    }
    AddButtons(buttons, out);
}

constexpr size_t kCounterSize = 4;
constexpr size_t kTagSize = 4;

// The nonce is the address most significant byte first, the UUID as sent, the device
// information byte and the counter as sent.
void DecodeEncrypted(const SensorAdvert& advert, const uint8_t* data, size_t size,
                     const SensorKeys* keys, SensorReading& out) {
    out.encrypted = true;
    const SensorKeys::Key* key = keys ? keys->Find(advert.address) : nullptr;
    if (!key || size < 1 + 1 + kCounterSize + kTagSize)
        return;
    const size_t payloadSize = size - 1 - kCounterSize - kTagSize;
    uint8_t nonce[13];
    std::memcpy(nonce, advert.address, 6);
    nonce[6] = 0xD2;
    nonce[7] = 0xFC;
    nonce[8] = data[0];
    std::memcpy(nonce + 9, data + 1 + payloadSize, kCounterSize);
    AesCcmInput in;
    in.key = key->data();
    in.nonce = nonce;
    in.nonceSize = sizeof nonce;
    in.cipher = data + 1;
    in.size = payloadSize;
    in.tag = data + 1 + payloadSize + kCounterSize;
    uint8_t plain[256];
    if (payloadSize > sizeof plain)
        return;
    if (!AesCcmDecrypt(in, plain)) {
        out.wrongKey = true;
        return;
    }
    out.encrypted = false;
    AddObjects(plain, payloadSize, out);
}

}  // namespace

bool DecodeBthomeSensor(const SensorAdvert& advert, const uint8_t* data, size_t size,
                        const SensorKeys* keys, SensorReading& out) {
    out.Clear();
    if (!data || size < 1)
        return false;
    const uint8_t info = data[0];
    if (info >> 5 != 2)
        return false;
    SetModel(advert, out);
    if (info & 1)
        DecodeEncrypted(advert, data, size, keys, out);
    else
        AddObjects(data + 1, size - 1, out);
    return true;
}

size_t BthomeModelCount() {
    return std::size(kShelly);
}

}  // namespace quorrel
