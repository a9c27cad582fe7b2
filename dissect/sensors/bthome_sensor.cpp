// SPDX-License-Identifier: GPL-3.0-or-later
// BTHome version 2 (service data 0xFCD2) as a sensor reading: the objects the dissector
// shows as fields, mapped to the gateways' keys. An encrypted advert carries its objects
// under AES-CCM, then a 4-byte counter and a 4-byte tag.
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

enum class As : uint8_t { kNumber, kTemperature, kFlag, kButton };

struct KeyOf {
    uint8_t id;
    const char* key;
    const char* unit;
    As as = As::kNumber;
};

// The BTHome objects that have a gateway key. An object without a row is read past (its
// size comes from the object table) and gives no value.
constexpr KeyOf kKeys[] = {
    {0x01, "batt", "%"},
    {0x02, "tempc", "°C", As::kTemperature},
    {0x03, "hum", "%"},
    {0x04, "pres", "hPa"},
    {0x05, "lux", "lx"},
    {0x06, "weight", "kg"},
    {0x0A, "energy", "kWh"},
    {0x0B, "power", "W"},
    {0x0C, "volt", "V"},
    {0x0D, "pm25", "µg/m³"},
    {0x0E, "pm10", "µg/m³"},
    {0x11, "open", "", As::kFlag},  // opening
    {0x12, "co2", "ppm"},
    {0x13, "tvoc", "µg/m³"},
    {0x14, "moi", "%"},
    {0x1A, "open", "", As::kFlag},  // door
    {0x21, "motion", "", As::kFlag},
    {0x25, "presence", "", As::kFlag},
    {0x29, "smoke", "", As::kFlag},
    {0x2D, "open", "", As::kFlag},  // window
    {0x2E, "hum", "%"},
    {0x2F, "moi", "%"},
    {0x3A, "button", "", As::kButton},
    {0x43, "current", "A"},
    {0x45, "tempc", "°C", As::kTemperature},
    {0x46, "uvi", ""},
    {0x4A, "volt", "V"},
    {0x4D, "energy", "kWh"},
    {0x56, "fer", "µS/cm"},
    {0x57, "tempc", "°C", As::kTemperature},
    {0x58, "tempc", "°C", As::kTemperature},
    {0x5C, "power", "W"},
    {0x5D, "current", "A"},
};

const KeyOf* FindKey(uint8_t id) {
    for (const KeyOf& row : kKeys) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

struct Model {
    const char* namePrefix;
    const char* model;
};

// Shelly's BLU devices speak BTHome; their advertised names tell them apart.
constexpr Model kShelly[] = {
    {"SBDW-", "BLU Door/Window"},
    {"SBMO-", "BLU Motion"},
    {"SBBT-", "BLU Button1"},
    {"SBHT-", "BLU H&T"},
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

void AddValue(const KeyOf& key, const BthomeObject& object, int64_t raw, SensorReading& out) {
    const double number = double(raw) * object.factor;
    switch (key.as) {
        case As::kTemperature:
            AddTemperature(out, number, object.decimals);
            break;
        case As::kFlag:
            AddFlag(out, key.key, raw != 0);
            break;
        case As::kButton:
            // 0 says that no button was pressed: no event, so no value.
            if (raw != 0)
                AddReading(out, key.key, double(raw), key.unit, 0);
            break;
        case As::kNumber:
            AddReading(out, key.key, number, key.unit, object.decimals);
            break;
    }
}

// Walks the objects; an unknown id or an object cut short ends the walk, since where the
// next object starts is then unknown.
void AddObjects(const uint8_t* bytes, size_t size, SensorReading& out) {
    ByteCursor cursor(bytes, 0, size);
    while (cursor.Remaining()) {
        const BthomeObject* object = FindBthomeObject(cursor.Peek());
        if (!object)
            return;
        cursor.Skip(1);
        if (object->form == BthomeForm::kSized) {
            if (!cursor.Skip(size_t{1} + cursor.Peek()))
                return;
            continue;
        }
        uint64_t value = 0;
        if (!cursor.Read(object->size, ByteOrder::kLittle, value))
            return;
        const int64_t raw =
            object->sign == Sign::kSigned ? SignExtend(value, object->size) : int64_t(value);
        if (const KeyOf* key = FindKey(object->id))
            AddValue(*key, *object, raw, out);
    }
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
