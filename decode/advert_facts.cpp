// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/advert_facts.h"

#include <algorithm>

namespace quorrel {

namespace {

constexpr uint8_t kIbeaconPrefix[] = {0x4C, 0x00, 0x02, 0x15};
// Company identifier, type, length, UUID, major, minor and measured power.
constexpr size_t kIbeaconSize = 25;
// Company identifier, the code 0xBEAC, the 20-byte id, the reference RSSI and a reserved byte.
constexpr size_t kAltBeaconSize = 26;
constexpr uint16_t kEddystoneUuid = 0xFEAA;
// A legacy advert holds 31 bytes: a structure's Length byte counts at most 31.
constexpr uint8_t kMaxLegacyLength = 31;

uint16_t Little16(const uint8_t* bytes) {
    return uint16_t(bytes[0] | bytes[1] << 8);
}

// Whether the manufacturer data of `size` bytes at `data` is an iBeacon frame: Apple's
// identifier, then the iBeacon type with its length, and all of the frame's fields. More
// bytes may follow the frame, as some beacons append a byte of their own.
bool IsIbeacon(const uint8_t* data, size_t size) {
    return size >= kIbeaconSize &&
           std::equal(std::begin(kIbeaconPrefix), std::end(kIbeaconPrefix), data);
}

bool IsAltBeacon(const uint8_t* data, size_t size) {
    return size == kAltBeaconSize && data[2] == 0xBE && data[3] == 0xAC;
}

// The Eddystone frame in the service data after its UUID, or kNone. An Eddystone-URL whose
// scheme byte names no scheme is no URL.
BeaconKind EddystoneKind(const uint8_t* frame, size_t size) {
    if (size < 1)
        return BeaconKind::kNone;
    switch (frame[0]) {
        case 0x00:
            return BeaconKind::kEddystoneUid;
        case 0x10:
            return size >= 3 && frame[2] >= 4 ? BeaconKind::kNone : BeaconKind::kEddystoneUrl;
        case 0x20:
            return BeaconKind::kEddystoneTlm;
        case 0x30:
            return BeaconKind::kEddystoneEid;
        default:
            return BeaconKind::kNone;
    }
}

// A span of `size` bytes at `offset` when the frame of `frameSize` bytes holds them, else empty.
AdvertSpan FieldSpan(uint16_t frameOffset, size_t frameSize, size_t at, size_t size) {
    if (at + size > frameSize)
        return {};
    return {uint16_t(frameOffset + at), uint16_t(size)};
}

AdvertSpan RestSpan(uint16_t frameOffset, size_t frameSize, size_t at) {
    if (at >= frameSize)
        return {};
    return {uint16_t(frameOffset + at), uint16_t(frameSize - at)};
}

class FactsWalk {
public:
    FactsWalk(const uint8_t* block, AdvertFacts& out) : block_(block), out_(out) {}

    void Take(uint8_t index) {
        AdvertStructure& s = out_.structures[index];
        const uint8_t* data = block_ + s.DataOffset();
        const size_t size = s.DataSize();
        switch (s.type) {
            case 0x01:
                if (size >= 1 && !out_.hasFlags) {
                    out_.hasFlags = true;
                    out_.flags = data[0];
                }
                break;
            case 0x02:
            case 0x03:
            case 0x14:
                TakeUuids(s, 2);
                break;
            case 0x04:
            case 0x05:
            case 0x1F:
                TakeUuids(s, 4);
                break;
            case 0x06:
            case 0x07:
            case 0x15:
                TakeUuids(s, 16);
                break;
            case 0x08:
                out_.shortenedName = out_.name = index;
                break;
            case 0x09:
                out_.completeName = out_.name = index;
                break;
            case 0x0A:
                if (size >= 1 && !out_.hasTxPower) {
                    out_.hasTxPower = true;
                    out_.txPower = int8_t(data[0]);
                }
                break;
            case 0x16:
                TakeServiceData(index, 2);
                break;
            case 0x20:
                TakeServiceData(index, 4);
                break;
            case 0x21:
                TakeServiceData(index, 16);
                break;
            case 0xFF:
                TakeManufacturerData(index);
                break;
            default:
                break;
        }
    }

private:
    void TakeUuids(const AdvertStructure& s, size_t width) {
        for (size_t at = 0; at + width <= s.DataSize() && out_.uuidCount < AdvertFacts::kMaxUuids;
             at += width)
            out_.uuids[out_.uuidCount++] = {uint16_t(s.DataOffset() + at), uint16_t(width)};
    }

    AdvertData* Entry(uint8_t index, size_t idSize, AdvertData* entries, uint8_t& count) {
        const AdvertStructure& s = out_.structures[index];
        if (s.DataSize() < idSize || count == AdvertFacts::kMaxEntries)
            return nullptr;
        AdvertData& entry = entries[count++];
        entry.structure = index;
        entry.type = s.type;
        entry.id = {s.DataOffset(), uint16_t(idSize)};
        entry.data = {uint16_t(s.DataOffset() + idSize), uint16_t(s.DataSize() - idSize)};
        entry.number = idSize == 2 ? Little16(block_ + s.DataOffset()) : 0;
        return &entry;
    }

    void TakeServiceData(uint8_t index, size_t uuidSize) {
        const AdvertData* entry = Entry(index, uuidSize, out_.serviceData, out_.serviceDataCount);
        if (!entry || uuidSize != 2 || entry->number != kEddystoneUuid)
            return;
        const uint8_t* frame = block_ + entry->data.offset;
        const size_t size = entry->data.size;
        const BeaconKind kind = EddystoneKind(frame, size);
        if (kind == BeaconKind::kNone)
            return;
        out_.structures[index].frame = kind;
        // A beacon frame in manufacturer data names the advert's beacon before Eddystone.
        if (out_.beacon != BeaconKind::kNone)
            return;
        out_.beacon = kind;
        out_.beaconStructure = index;
        EddystoneFrame& fields = out_.eddystone;
        const uint16_t at = entry->data.offset;
        // Each frame: its type byte and its TX power at 0 m, then its own fields.
        if (kind == BeaconKind::kEddystoneUid) {
            fields.nameSpace = FieldSpan(at, size, 2, 10);
            fields.instance = FieldSpan(at, size, 12, 6);
        } else if (kind == BeaconKind::kEddystoneUrl) {
            fields.url = RestSpan(at, size, 2);
        } else if (kind == BeaconKind::kEddystoneEid) {
            fields.eid = FieldSpan(at, size, 2, 8);
        }
    }

    void TakeManufacturerData(uint8_t index) {
        const AdvertData* entry =
            Entry(index, 2, out_.manufacturerData, out_.manufacturerDataCount);
        if (!entry)
            return;
        AdvertStructure& s = out_.structures[index];
        const uint8_t* data = block_ + s.DataOffset();
        if (IsIbeacon(data, s.DataSize())) {
            s.frame = BeaconKind::kIbeacon;
            out_.ibeaconStructure = index;
            IbeaconFrame& frame = out_.ibeacon;
            frame.uuid = {uint16_t(s.DataOffset() + 4), 16};
            frame.major = uint16_t(data[20] << 8 | data[21]);
            frame.minor = uint16_t(data[22] << 8 | data[23]);
            frame.measuredPower = int8_t(data[24]);
        } else if (IsAltBeacon(data, s.DataSize())) {
            s.frame = BeaconKind::kAltBeacon;
            out_.altBeaconId = {uint16_t(s.DataOffset() + 4), 20};
        } else {
            return;
        }
        out_.beacon = s.frame;
        out_.beaconStructure = index;
    }

    const uint8_t* block_;
    AdvertFacts& out_;
};

}  // namespace

const char* BeaconKindName(BeaconKind kind) {
    switch (kind) {
        case BeaconKind::kIbeacon:
            return "iBeacon";
        case BeaconKind::kAltBeacon:
            return "AltBeacon";
        case BeaconKind::kEddystoneUid:
            return "Eddystone-UID";
        case BeaconKind::kEddystoneUrl:
            return "Eddystone-URL";
        case BeaconKind::kEddystoneTlm:
            return "Eddystone-TLM";
        case BeaconKind::kEddystoneEid:
            return "Eddystone-EID";
        case BeaconKind::kNone:
            break;
    }
    return "";
}

void ReadAdvertFacts(const uint8_t* block, size_t size, AdvertFacts& out) {
    // The arrays are read only up to their counts: only the counts and the single facts are
    // reset, which spares a report the clearing of the whole record.
    out.structureCount = 0;
    out.name = out.shortenedName = out.completeName = AdvertFacts::kNone;
    out.hasFlags = false;
    out.flags = 0;
    out.hasTxPower = false;
    out.txPower = 0;
    out.uuidCount = 0;
    out.serviceDataCount = 0;
    out.manufacturerDataCount = 0;
    out.beacon = BeaconKind::kNone;
    out.beaconStructure = out.ibeaconStructure = AdvertFacts::kNone;
    out.ibeacon = {};
    out.altBeaconId = {};
    out.eddystone = {};
    FactsWalk walk(block, out);
    size_t offset = 0;
    // Offsets are 16-bit; a scanner's report holds a few dozen bytes.
    size = std::min<size_t>(size, 0xFFFF);
    while (offset < size && out.structureCount < AdvertFacts::kMaxStructures) {
        const uint8_t lengthByte = block[offset];
        // A zero Length ends the significant part of the data; a Length beyond 31 is no
        // structure of a legacy advert, and nothing after it is read as one.
        if (lengthByte == 0 || lengthByte > kMaxLegacyLength)
            return;
        const size_t left = size - offset;
        const size_t wanted = size_t{lengthByte} + 1;
        const uint8_t index = out.structureCount++;
        AdvertStructure& s = out.structures[index];
        s.offset = uint16_t(offset);
        s.lengthByte = lengthByte;
        s.hasType = left >= 2;
        s.type = s.hasType ? block[offset + 1] : 0;
        s.whole = wanted <= left;
        s.frame = BeaconKind::kNone;
        if (!s.whole) {
            // A name cut short is the last name sent all the same: the advertiser goes by no
            // name of certain bytes then, and the readers take the one the table keeps.
            if (s.hasType && (s.type == 0x08 || s.type == 0x09))
                out.name = AdvertFacts::kNone;
            return;
        }
        walk.Take(index);
        offset += wanted;
    }
}

}  // namespace quorrel
