// SPDX-License-Identifier: GPL-3.0-or-later
// Xiaomi's MiBeacon (service data 0xFE95): a frame control word, the product id that names
// the model, a frame counter, then, as the frame control says, the device's address, a
// capability byte and objects. Each object is an id, a length byte and a little-endian
// value. Versions 4 and 5 encrypt the objects with AES-CCM under the device's bind key and
// append a 3-byte extension of the counter and a 4-byte tag.
#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "dissect/byte_cursor.h"
#include "dissect/sensors/aes_ccm.h"
#include "dissect/sensors/format_decoders.h"
#include "dissect/sensors/mibeacon_buttons.h"
#include "dissect/sensors/reading_values.h"
#include "dissect/sensors/sensor_keys.h"

namespace quorrel {

namespace {

struct MiModel {
    uint16_t productId;
    const char* brand;
    const char* model;
    // How the model's button objects are laid out, and how many keys it has.
    MiButtons buttons = MiButtons::kNone;
    uint8_t keys = 0;
};

using B = MiButtons;

// The product ids of the MiBeacon devices, sorted by id. A model sold under two ids has
// two rows.
constexpr MiModel kModels[] = {
    {0x0098, "Xiaomi", "HHCCJCY01"},                  // Mi Flora plant sensor
    {0x0153, "Yeelight", "YLYK01YL", B::kRemote, 6},  // remote: on, off, sun, +, M, -
    {0x015D, "Xiaomi", "HHCCPOT002"},                 // Flower Pot
    {0x01AA, "Xiaomi", "LYWSDCGQ"},                   // round thermometer with display
    {0x02DF, "Honeywell", "JQJCY01YM"},               // formaldehyde detector
    {0x0347, "Qingping", "CGG1"},
    {0x0387, "Miaomiaoce", "MHO-C401"},
    {0x03B6, "Yeelight", "YLKG07YL", B::kDimmer, 1},  // dimmer remote (also YLKG08YL)
    {0x03BC, "Xiaomi", "GCLS002"},                    // grass and flower sensor
    {0x03D6, "Qingping", "CGH1"},                     // door and window sensor
    {0x03DD, "Xiaomi", "MUE4094RT"},                  // night light motion sensor
    {0x040A, "Xiaomi", "WX08ZM"},                     // mosquito repellent
    {0x045B, "Xiaomi", "LYWSD02"},                    // clock with thermometer
    {0x055B, "Xiaomi", "LYWSD03MMC"},
    {0x0576, "Qingping", "CGD1"},
    {0x066F, "Qingping", "CGDK2"},
    {0x06D3, "Miaomiaoce", "MHO-C303"},
    {0x07BF, "Yeelight", "YLAI003", B::kSingle, 1},  // wireless button
    {0x07F6, "Xiaomi", "MJYD02YL-A"},                // night light 2
    {0x098B, "Xiaomi", "MCCGQ02HL"},                 // door and window sensor 2
    {0x0A83, "Qingping", "CGPR1"},                   // motion and light sensor
    {0x0A8D, "Xiaomi", "RTCGQ02LM"},                 // motion sensor 2
    {0x0B48, "Qingping", "CGG1"},                    // the encrypting variant
    {0x0C3C, "Qingping", "CGC1"},
    {0x0DFD, "Linptech", "K9B-3BTN", B::kSwitch, 3},  // wall switch, three keys
    {0x1203, "Xiaomi", "XMWSDJ04MMC"},
    {0x1568, "Linptech", "K9B-1BTN", B::kSwitch, 1},  // wall switch, one key
    {0x1569, "Linptech", "K9B-2BTN", B::kSwitch, 2},  // wall switch, two keys
    {0x16E4, "Xiaomi", "LYWSD02MMC"},
    {0x1949, "Xiaomi", "XMWXKG01YL", B::kTwoRocker, 2},  // wireless switch, two keys
    {0x2387, "Xiaomi", "XMWXKG01LM", B::kSingle, 1},     // wireless switch, one key
    {0x2542, "Xiaomi", "LYWSD02MMC"},
    {0x2832, "Xiaomi", "MJWSD05MMC"},
    {0x38BB, "Xiaomi", "PTX_YK1_QMIMB", B::kSingle, 1},  // wireless switch
    {0x4C47, "Xiaomi", "MJWSD05MMC"},                    // a later hardware revision
    {0x55B5, "Xiaomi", "MJWSD06MMC"},                    // thermometer with display
    {0x5968, "Xiaomi", "XMWS01XS", B::kTwoKeys, 2},      // wireless switch, two keys
    {0x5BEA, "Xiaomi", "MJWSD06MMC"},                    // its later hardware revision
    {0x78DB, "Yanmi", "ESM787"},                         // thermometer with display
};

const MiModel* FindModel(uint16_t productId) {
    for (const MiModel& row : kModels) {
        if (row.productId == productId)
            return &row;
    }
    return nullptr;
}

// The frame control word's bits.
constexpr uint16_t kEncrypted = 1 << 3;
constexpr uint16_t kHasAddress = 1 << 4;
constexpr uint16_t kHasCapability = 1 << 5;
constexpr uint16_t kHasObjects = 1 << 6;
// In the capability byte: two bytes of I/O capability follow (version 5).
constexpr uint8_t kHasIoCapability = 1 << 5;

constexpr size_t kExtCounterSize = 3;
constexpr size_t kTagSize = 4;

uint64_t Little(const uint8_t* bytes, size_t size) {
    uint64_t value = 0;
    for (size_t k = size; k-- > 0;)
        value = value << 8 | bytes[k];
    return value;
}

// One object's value into the reading. An object whose length is not the one its id fixes
// gives nothing: its bytes then mean something this decoder does not know.
void AddObject(const MiModel& model, uint16_t id, const uint8_t* value, size_t size,
               SensorReading& out) {
    if (AddMiButtonObject(model.buttons, model.keys, id, value, size, out))
        return;
    auto is = [size](size_t wanted) { return size == wanted; };
    switch (id) {
        case 0x0003:  // someone moves (a motion sensor without a light sensor)
            AddFlag(out, "motion", true);
            break;
        case 0x000F:  // someone moves, with the illuminance
            if (is(3)) {
                AddFlag(out, "motion", true);
                AddReading(out, "lux", double(Little(value, 3)), "lx", 0);
            }
            break;
        case 0x1004:
            if (is(2))
                AddTemperature(out, SignExtend(Little(value, 2), 2) / 10.0, 1);
            break;
        case 0x1006:
            if (is(2))
                AddReading(out, "hum", Little(value, 2) / 10.0, "%", 1);
            break;
        case 0x1007:
            if (is(3))
                AddReading(out, "lux", double(Little(value, 3)), "lx", 0);
            break;
        case 0x1008:
            if (is(1))
                AddReading(out, "moi", value[0], "%", 0);
            break;
        case 0x1009:  // soil conductivity, which the plant sensors call fertility
            if (is(2))
                AddReading(out, "fer", double(Little(value, 2)), "µS/cm", 0);
            break;
        case 0x100A:
        case 0x4803:
        case 0x4C03:
            if (is(1))
                AddReading(out, "batt", value[0], "%", 0);
            break;
        case 0x100D:
            if (is(4)) {
                AddTemperature(out, SignExtend(Little(value, 2), 2) / 10.0, 1);
                AddReading(out, "hum", Little(value + 2, 2) / 10.0, "%", 1);
            }
            break;
        case 0x1010:
            if (is(2))
                AddReading(out, "for", Little(value, 2) / 100.0, "mg/m³", 2);
            break;
        case 0x1019:  // 0 open, 1 closed, 2 left open too long; 3 is a reset, not a state
            if (is(1) && value[0] <= 2)
                AddFlag(out, "open", value[0] != 1);
            break;
        case 0x4801:  // temperature as a 32-bit float
        case 0x4C01:
            if (is(4)) {
                const uint32_t bits = uint32_t(Little(value, 4));
                float celsius;
                std::memcpy(&celsius, &bits, sizeof celsius);
                AddTemperature(out, celsius, 1);
            }
            break;
        case 0x4802:
        case 0x4C02:
            if (is(1))
                AddReading(out, "hum", value[0], "%", 0);
            break;
        default:
            break;
    }
}

// Walks the objects of `bytes`; a truncated last object ends the walk.
void AddObjects(const MiModel& model, const uint8_t* bytes, size_t size, SensorReading& out) {
    size_t at = 0;
    while (size - at >= 3) {
        const uint16_t id = uint16_t(Little(bytes + at, 2));
        const size_t length = bytes[at + 2];
        if (length > size - at - 3)
            return;
        AddObject(model, id, bytes + at + 3, length, out);
        at += 3 + length;
    }
}

// Versions 4 and 5: the nonce is the device address as sent (least significant byte
// first), the product id and frame counter as sent, then the counter's 3-byte extension;
// the associated data is the single byte 0x11.
bool Decrypt(const uint8_t* data, const uint8_t addressLsbFirst[6], const uint8_t* payload,
             size_t payloadSize, const SensorKeys::Key& key, uint8_t* plain) {
    uint8_t nonce[12];
    std::memcpy(nonce, addressLsbFirst, 6);
    std::memcpy(nonce + 6, data + 2, 3);  // product id, frame counter
    std::memcpy(nonce + 9, payload + payloadSize, kExtCounterSize);
    static const uint8_t kAad = 0x11;
    AesCcmInput in;
    in.key = key.data();
    in.nonce = nonce;
    in.nonceSize = sizeof nonce;
    in.aad = &kAad;
    in.aadSize = 1;
    in.cipher = payload;
    in.size = payloadSize;
    in.tag = payload + payloadSize + kExtCounterSize;
    return AesCcmDecrypt(in, plain);
}

void DecodeEncrypted(const SensorAdvert& advert, const MiModel& model, const uint8_t* data,
                     size_t at, size_t size, unsigned version, const uint8_t addressLsbFirst[6],
                     const SensorKeys* keys, SensorReading& out) {
    out.encrypted = true;
    const SensorKeys::Key* key = keys ? keys->Find(advert.address) : nullptr;
    // Versions before 4 encrypt under a shorter, older scheme that Quorrel does not read;
    // their adverts stay encrypted.
    if (!key || version < 4 || size < at + kExtCounterSize + kTagSize + 1)
        return;
    const size_t payloadSize = size - at - kExtCounterSize - kTagSize;
    uint8_t plain[256];
    if (payloadSize > sizeof plain)
        return;
    if (!Decrypt(data, addressLsbFirst, data + at, payloadSize, *key, plain)) {
        out.wrongKey = true;
        return;
    }
    out.encrypted = false;
    AddObjects(model, plain, payloadSize, out);
}

}  // namespace

bool DecodeMiBeacon(const SensorAdvert& advert, const uint8_t* data, size_t size,
                    const SensorKeys* keys, SensorReading& out) {
    out.Clear();
    if (!data || size < 5)
        return false;
    const uint16_t control = uint16_t(Little(data, 2));
    const MiModel* model = FindModel(uint16_t(Little(data + 2, 2)));
    // A product id not in the table is some other Xiaomi device (a kettle, a toothbrush):
    // its objects may mean other things, so nothing is claimed for it.
    if (!model)
        return false;
    out.brand = model->brand;
    out.model = model->model;
    // A device with buttons sends each press in several adverts of one frame counter: the
    // counter, as `packet`, tells the event tracker a new press from a repeat.
    if (model->buttons != MiButtons::kNone)
        AddReading(out, "packet", data[4], "", 0);
    const unsigned version = control >> 12;
    size_t at = 5;
    uint8_t addressLsbFirst[6];
    for (size_t k = 0; k < 6; ++k)
        addressLsbFirst[k] = advert.address[5 - k];
    if (control & kHasAddress) {
        if (size < at + 6)
            return true;
        std::memcpy(addressLsbFirst, data + at, 6);
        at += 6;
    }
    if (control & kHasCapability) {
        if (size < at + 1)
            return true;
        const bool io = version >= 5 && (data[at] & kHasIoCapability);
        at += io ? 3 : 1;
        if (size < at)
            return true;
    }
    if (!(control & kHasObjects))
        return true;
    if (control & kEncrypted)
        DecodeEncrypted(advert, *model, data, at, size, version, addressLsbFirst, keys, out);
    else
        AddObjects(*model, data + at, size - at, out);
    return true;
}

size_t MiBeaconModelCount() {
    std::set<std::string> models;
    for (const MiModel& row : kModels)
        models.insert(row.model);
    return models.size();
}

}  // namespace quorrel
