// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/ad_fields.h"

#include "publish/hex.h"

namespace quorrel {

namespace {

// The AD data of one structure: the bytes after its type byte.
struct AdData {
    const uint8_t* bytes;
    size_t size;

    std::string Text(size_t from = 0) const {
        return std::string(reinterpret_cast<const char*>(bytes) + from, size - from);
    }
};

// UUIDs travel least significant byte first; texts show them the other way round.
std::string ReversedHex(const uint8_t* bytes, size_t size) {
    std::string reversed(size, '\0');
    for (size_t k = 0; k < size; ++k)
        reversed[k] = static_cast<char>(bytes[size - 1 - k]);
    return LowerHex(reversed);
}

void ReadName(const AdData& ad, AdFields& fields) {
    // A complete name replaces a shortened one; otherwise the first name stays.
    if (!fields.name)
        fields.name = ad.Text();
}

void ReadCompleteName(const AdData& ad, AdFields& fields) {
    fields.name = ad.Text();
}

void ReadTxPower(const AdData& ad, AdFields& fields) {
    if (!fields.txPower)
        fields.txPower = static_cast<int8_t>(ad.bytes[0]);
}

void ReadServiceData(const AdData& ad, size_t uuidSize, AdFields& fields) {
    if (fields.serviceData)
        return;
    fields.serviceData = ad.Text(uuidSize);
    std::string uuid = ReversedHex(ad.bytes, uuidSize);
    if (uuidSize == 16) {
        std::array<uint8_t, 16> bytes{};
        for (size_t k = 0; k < 16; ++k)
            bytes[k] = ad.bytes[15 - k];
        fields.serviceDataUuid = UuidText(bytes);
    } else {
        fields.serviceDataUuid = "0x" + uuid;
    }
}

void ReadServiceData16(const AdData& ad, AdFields& fields) {
    ReadServiceData(ad, 2, fields);
}
void ReadServiceData32(const AdData& ad, AdFields& fields) {
    ReadServiceData(ad, 4, fields);
}
void ReadServiceData128(const AdData& ad, AdFields& fields) {
    ReadServiceData(ad, 16, fields);
}

uint16_t BigEndian16(const uint8_t* bytes) {
    return uint16_t((bytes[0] << 8) | bytes[1]);
}

// Company 0x004C, type 0x02, length 0x15: UUID, major, minor (big-endian) and the measured
// power, 25 bytes in all.
void ReadBeacon(const AdData& ad, AdFields& fields) {
    constexpr size_t kBeaconSize = 25;
    if (fields.beacon || ad.size < kBeaconSize || ad.bytes[0] != 0x4C || ad.bytes[1] != 0x00 ||
        ad.bytes[2] != 0x02 || ad.bytes[3] != 0x15)
        return;
    BeaconIdentity beacon;
    for (size_t k = 0; k < beacon.uuid.size(); ++k)
        beacon.uuid[k] = ad.bytes[4 + k];
    beacon.major = BigEndian16(ad.bytes + 20);
    beacon.minor = BigEndian16(ad.bytes + 22);
    beacon.measuredPower = static_cast<int8_t>(ad.bytes[24]);
    fields.beacon = beacon;
}

void ReadManufacturerData(const AdData& ad, AdFields& fields) {
    if (!fields.manufacturerData)
        fields.manufacturerData = ad.Text();
    ReadBeacon(ad, fields);
}

struct AdTypeReader {
    uint8_t type;
    size_t minSize;  // AD data bytes the reader needs
    void (*read)(const AdData&, AdFields&);
};

// AD type numbers from the Bluetooth assigned numbers; other types are skipped.
constexpr AdTypeReader kReaders[] = {
    {0x08, 0, ReadName},              // shortened local name
    {0x09, 0, ReadCompleteName},      // complete local name
    {0x0A, 1, ReadTxPower},           // TX power level
    {0x16, 2, ReadServiceData16},     // service data, 16-bit UUID
    {0x20, 4, ReadServiceData32},     // service data, 32-bit UUID
    {0x21, 16, ReadServiceData128},   // service data, 128-bit UUID
    {0xFF, 2, ReadManufacturerData},  // manufacturer specific data
};

const AdTypeReader* FindReader(uint8_t type) {
    for (const AdTypeReader& reader : kReaders) {
        if (reader.type == type)
            return &reader;
    }
    return nullptr;
}

}  // namespace

AdFields ReadAdFields(const uint8_t* data, size_t size) {
    AdFields fields;
    size_t at = 0;
    // Each structure: a length byte, then that many bytes: the type and the AD data.
    while (at < size) {
        size_t length = data[at];
        if (length == 0 || length > size - at - 1)
            break;
        const AdTypeReader* reader = FindReader(data[at + 1]);
        AdData ad{data + at + 2, length - 1};
        if (reader && ad.size >= reader->minSize)
            reader->read(ad, fields);
        at += 1 + length;
    }
    return fields;
}

std::string UuidText(const std::array<uint8_t, 16>& uuid) {
    std::string hex = LowerHex(std::string(uuid.begin(), uuid.end()));
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

}  // namespace quorrel
