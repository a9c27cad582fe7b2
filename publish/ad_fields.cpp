// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/ad_fields.h"

#include "dissect/ad_dissector.h"
#include "publish/hex.h"

namespace quorrel {

namespace {

std::string Text(const uint8_t* bytes, size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

// UUIDs travel least significant byte first; texts show them the other way round.
std::string ReversedHex(const uint8_t* bytes, size_t size) {
    std::string reversed(size, '\0');
    for (size_t k = 0; k < size; ++k)
        reversed[k] = static_cast<char>(bytes[size - 1 - k]);
    return LowerHex(reversed);
}

// The AD data bytes from `from` (an offset in the block) to the end of `s`.
std::string RestOf(const AdStructure& s, size_t from, const uint8_t* block) {
    const size_t end = size_t{s.offset} + s.size;
    return from < end ? Text(block + from, end - from) : std::string();
}

void ReadName(const Dissection& d, const AdStructure& s, const uint8_t* block, AdFields& fields) {
    // A complete name replaces a shortened one; otherwise the first name stays. An empty
    // name has no field but is a name all the same.
    if (fields.name && s.type != 0x09)
        return;
    const Field* name = d.Find(s, FieldId::kLocalName);
    fields.name = name ? Text(block + name->offset, name->length) : std::string();
}

void ReadServiceData(const Dissection& d, const AdStructure& s, const uint8_t* block,
                     AdFields& fields) {
    const Field* uuid = d.Find(s, FieldId::kServiceDataUuid);
    if (fields.serviceData || !uuid)
        return;
    const uint8_t* bytes = block + uuid->offset;
    fields.serviceData = RestOf(s, size_t{uuid->offset} + uuid->length, block);
    if (uuid->length == 16) {
        std::array<uint8_t, 16> msbFirst{};
        for (size_t k = 0; k < 16; ++k)
            msbFirst[k] = bytes[15 - k];
        fields.serviceDataUuid = UuidText(msbFirst);
    } else {
        fields.serviceDataUuid = "0x" + ReversedHex(bytes, uuid->length);
    }
}

constexpr int64_t kApple = 0x004C;
constexpr int64_t kIbeaconMessage = 0x02;

// An iBeacon frame: Apple's manufacturer data whose first message is an iBeacon of full
// length (the dissector decodes its fields only then).
void ReadBeacon(const Dissection& d, const AdStructure& s, const Field& company,
                const uint8_t* block, AdFields& fields) {
    const Field* message = d.Find(s, FieldId::kAppleMessage);
    const Field* uuid = d.Find(s, FieldId::kIbeaconUuid);
    if (fields.beacon || company.number != kApple || !message || !uuid ||
        message->offset != company.offset + company.length || message->number != kIbeaconMessage)
        return;
    const Field* major = d.Find(s, FieldId::kIbeaconMajor);
    const Field* minor = d.Find(s, FieldId::kIbeaconMinor);
    const Field* power = d.Find(s, FieldId::kIbeaconMeasuredPower);
    if (!major || !minor || !power || uuid->offset > message->offset + message->length)
        return;
    BeaconIdentity beacon;
    for (size_t k = 0; k < beacon.uuid.size(); ++k)
        beacon.uuid[k] = block[uuid->offset + k];
    beacon.major = static_cast<uint16_t>(major->number);
    beacon.minor = static_cast<uint16_t>(minor->number);
    beacon.measuredPower = static_cast<int8_t>(power->number);
    fields.beacon = beacon;
}

void ReadManufacturerData(const Dissection& d, const AdStructure& s, const uint8_t* block,
                          AdFields& fields) {
    const Field* company = d.Find(s, FieldId::kCompany);
    if (!company)
        return;
    if (!fields.manufacturerData)
        fields.manufacturerData = RestOf(s, company->offset, block);
    ReadBeacon(d, s, *company, block, fields);
}

void ReadStructure(const Dissection& d, const AdStructure& s, const uint8_t* block,
                   AdFields& fields) {
    switch (s.type) {
        case 0x08:  // shortened local name
        case 0x09:  // complete local name
            ReadName(d, s, block, fields);
            break;
        case 0x0A:  // TX power level
            if (const Field* power = d.Find(s, FieldId::kTxPower); power && !fields.txPower)
                fields.txPower = static_cast<int>(power->number);
            break;
        case 0x16:  // service data, 16-bit UUID
        case 0x20:  // service data, 32-bit UUID
        case 0x21:  // service data, 128-bit UUID
            ReadServiceData(d, s, block, fields);
            break;
        case 0xFF:  // manufacturer specific data
            ReadManufacturerData(d, s, block, fields);
            break;
        default:
            break;
    }
}

}  // namespace

AdFields ReadAdFields(const Dissection& dissection, const uint8_t* block) {
    AdFields fields;
    for (const AdStructure& s : dissection.structures) {
        // A structure cut short, or the bytes after a zero length, mean nothing certain.
        if (!s.hasType || s.lengthByte == 0 || s.size != size_t{s.lengthByte} + 1)
            continue;
        ReadStructure(dissection, s, block, fields);
    }
    return fields;
}

AdFields ReadAdFields(const uint8_t* data, size_t size) {
    Dissection dissection;
    DissectAdvData(data, size, dissection);
    return ReadAdFields(dissection, data);
}

std::string UuidText(const std::array<uint8_t, 16>& uuid) {
    std::string hex = LowerHex(std::string(uuid.begin(), uuid.end()));
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

}  // namespace quorrel
