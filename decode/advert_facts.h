// SPDX-License-Identifier: GPL-3.0-or-later
// The facts of one advert: what its advertising data says, read in one walk into plain data
// that every reader takes (the table's remark, the published messages, the JSON lines, the
// sensors' readings, the detail window), so that no two readers disagree on what an advert
// is. The designed walk of the log follows the same structures.
//
// Only structures that lie wholly inside the advertising data carry facts: a structure whose
// Length runs past the end has bytes of unknown meaning, and a frame shorter than its fixed
// fields is no frame. The walk never reads outside the block and allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorrel {

// A run of bytes inside the advertising data block.
struct AdvertSpan {
    uint16_t offset = 0;
    uint16_t size = 0;
};

// The frame that a structure carries, when it is one of the known beacons'.
enum class BeaconKind : uint8_t {
    kNone,
    kIbeacon,  // Apple's manufacturer data 4C 00 02 15 with its 21 bytes of frame
    kAltBeacon,
    kEddystoneUid,
    kEddystoneUrl,
    kEddystoneTlm,
    kEddystoneEid,
};

// "iBeacon", "AltBeacon", "Eddystone-UID", ...; "" for kNone.
const char* BeaconKindName(BeaconKind kind);

struct AdvertStructure {
    uint16_t offset;     // of its Length byte in the block
    uint8_t lengthByte;  // the type byte and the AD data
    uint8_t type;        // 0 when the block ends right after the Length byte
    bool hasType;
    bool whole;        // every byte its Length names lies inside the block
    BeaconKind frame;  // the beacon frame it carries, kNone for any other

    uint16_t DataOffset() const { return uint16_t(offset + 2); }
    // The AD data bytes of a whole structure.
    uint16_t DataSize() const { return uint16_t(lengthByte - 1); }
};

// One entry of service data or manufacturer specific data.
struct AdvertData {
    uint8_t structure;  // index in AdvertFacts::structures
    uint8_t type;       // 0x16, 0x20, 0x21 or 0xFF
    AdvertSpan id;      // the service UUID (2, 4 or 16 bytes) or the company identifier (2)
    AdvertSpan data;    // the bytes after it
    uint16_t number;    // the 16-bit UUID or the company identifier; 0 for a longer UUID
};

struct IbeaconFrame {
    AdvertSpan uuid;  // 16 bytes, most significant first
    uint16_t major;
    uint16_t minor;
    int8_t measuredPower;  // dBm at one metre
};

struct EddystoneFrame {
    AdvertSpan nameSpace;  // UID: 10 bytes
    AdvertSpan instance;   // UID: 6 bytes
    AdvertSpan url;        // URL: the scheme byte and the encoded URL
    AdvertSpan eid;        // EID: 8 bytes
};

struct AdvertFacts {
    // A 64-byte report holds at most 32 structures; a longer block's further ones are left.
    static constexpr size_t kMaxStructures = 32;
    static constexpr size_t kMaxEntries = 8;
    static constexpr size_t kMaxUuids = 16;
    static constexpr uint8_t kNone = 0xFF;

    // Every structure the walk found, in order, up to the first zero Length, the first Length
    // beyond 31 or the block's end.
    AdvertStructure structures[kMaxStructures];
    uint8_t structureCount = 0;

    // The structure of the name the advertiser goes by: the last local name it sent,
    // shortened or complete, as the sighting table has always kept it (kNone when that one is
    // cut short by the block's end: the table keeps what the designed walk reads of it); and
    // the last whole one of each kind.
    uint8_t name = kNone;
    uint8_t shortenedName = kNone;
    uint8_t completeName = kNone;

    bool hasFlags = false;
    uint8_t flags = 0;
    bool hasTxPower = false;  // the first TX Power Level structure
    int8_t txPower = 0;

    // The service UUIDs of the UUID lists (16, 32 and 128 bits, as sent), in order.
    AdvertSpan uuids[kMaxUuids];
    uint8_t uuidCount = 0;

    // Service data (16, 32 and 128-bit UUIDs) and manufacturer data, each in order.
    AdvertData serviceData[kMaxEntries];
    uint8_t serviceDataCount = 0;
    AdvertData manufacturerData[kMaxEntries];
    uint8_t manufacturerDataCount = 0;

    // The advert's beacon: the last beacon frame in manufacturer data (iBeacon or AltBeacon),
    // else the first Eddystone frame; its structure, or kNone.
    BeaconKind beacon = BeaconKind::kNone;
    uint8_t beaconStructure = kNone;
    // The last iBeacon frame (the one the table's remark shows), the beacon's AltBeacon id
    // and Eddystone fields.
    uint8_t ibeaconStructure = kNone;
    IbeaconFrame ibeacon{};
    AdvertSpan altBeaconId;  // 20 bytes
    EddystoneFrame eddystone{};

    bool HasName() const { return name != kNone; }
    bool HasIbeacon() const { return ibeaconStructure != kNone; }
    // The AD data of the structure at `index` (a name's bytes, as sent).
    AdvertSpan DataOf(uint8_t index) const {
        return {structures[index].DataOffset(), structures[index].DataSize()};
    }
};

// Replaces `out` with the facts of `size` bytes of advertising data at `block`.
void ReadAdvertFacts(const uint8_t* block, size_t size, AdvertFacts& out);

// The bytes of `span` in `block`.
inline std::string_view SpanText(const uint8_t* block, AdvertSpan span) {
    return {reinterpret_cast<const char*>(block) + span.offset, span.size};
}

}  // namespace quorrel
