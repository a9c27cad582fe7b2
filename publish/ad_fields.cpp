// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/ad_fields.h"

#include "publish/hex.h"

namespace quorrel {

namespace {

std::string Text(const uint8_t* block, AdvertSpan span) {
    return std::string(SpanText(block, span));
}

// UUIDs travel least significant byte first; texts show them the other way round.
std::string ReversedHex(const uint8_t* bytes, size_t size) {
    std::string reversed(size, '\0');
    for (size_t k = 0; k < size; ++k)
        reversed[k] = static_cast<char>(bytes[size - 1 - k]);
    return LowerHex(reversed);
}

void ReadServiceData(const AdvertData& entry, const uint8_t* block, AdFields& fields) {
    fields.serviceData = Text(block, entry.data);
    const uint8_t* uuid = block + entry.id.offset;
    if (entry.id.size == 16) {
        std::array<uint8_t, 16> msbFirst{};
        for (size_t k = 0; k < 16; ++k)
            msbFirst[k] = uuid[15 - k];
        fields.serviceDataUuid = UuidText(msbFirst);
    } else {
        fields.serviceDataUuid = "0x" + ReversedHex(uuid, entry.id.size);
    }
}

}  // namespace

AdFields ReadAdFields(const AdvertFacts& facts, const uint8_t* block) {
    AdFields fields;
    if (facts.HasName())
        fields.name = Text(block, facts.DataOf(facts.name));
    if (facts.manufacturerDataCount) {
        // The company identifier included.
        const AdvertData& first = facts.manufacturerData[0];
        fields.manufacturerData =
            Text(block, {first.id.offset, uint16_t(first.id.size + first.data.size)});
    }
    if (facts.serviceDataCount)
        ReadServiceData(facts.serviceData[0], block, fields);
    if (facts.hasTxPower)
        fields.txPower = facts.txPower;
    if (facts.HasIbeacon()) {
        BeaconIdentity beacon;
        for (size_t k = 0; k < beacon.uuid.size(); ++k)
            beacon.uuid[k] = block[facts.ibeacon.uuid.offset + k];
        beacon.major = facts.ibeacon.major;
        beacon.minor = facts.ibeacon.minor;
        beacon.measuredPower = facts.ibeacon.measuredPower;
        fields.beacon = beacon;
    }
    return fields;
}

std::string UuidText(const std::array<uint8_t, 16>& uuid) {
    std::string hex = LowerHex(std::string(uuid.begin(), uuid.end()));
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

}  // namespace quorrel
