// SPDX-License-Identifier: GPL-3.0-or-later
// The tree the dissector makes of one advertising data block, in the manner of a protocol
// analyser's packet details: a list of AD structures, each with its decoded fields.
//
// The tree holds no text of its own. A field keeps its kind, the number it decoded and
// pointers to static names; its value text is made from the field and the block's bytes
// only when something shows it (value_text.h). That keeps dissecting free of allocation
// once the vectors have grown, and lets every renderer (the detail window, JSON, tests)
// read the same tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorrel {

// How a field's value text is made (see value_text.h for each one's form).
enum class ValueKind : uint8_t {
    kNone,          // a heading only: its text or nothing
    kUnsigned,      // number in decimal, then the unit
    kSigned,        // number in decimal, then the unit
    kHex,           // number in hex, two digits per byte of the field
    kBool,          // "true" or "false"
    kNamed,         // "text (0x..)", or "Unknown (0x..)" without a text
    kScaled,        // number times scale with `decimals` decimals, then the unit
    kText,          // the bytes as UTF-8, each invalid sequence as U+FFFD
    kBytes,         // the bytes in lower-case hex
    kUuid16,        // "0xXXXX", after the service's name when it has one
    kUuid32,        // "0xXXXXXXXX"
    kUuid128,       // the UUID sent least significant byte first, as AD UUID lists do
    kUuid128Msb,    // the UUID sent most significant byte first, as iBeacon does
    kAddress,       // six bytes least significant first, shown "AA:BB:CC:DD:EE:FF"
    kEddystoneUrl,  // an Eddystone-URL scheme byte and encoded URL, expanded
    kUri,           // the URI AD type: a scheme code point, then the rest of the URI
};

// What a field is, for code that looks fields up: the summary, the published fields. The
// labels are for people and may be reworded; an identifier stays. Fields nothing looks up
// keep kOther.
enum class FieldId : uint8_t {
    kOther,
    kLocalName,        // the name of a Shortened or Complete Local Name structure
    kTxPower,          // the level of a TX Power Level structure
    kServiceDataUuid,  // the UUID at the start of service data, of 16, 32 or 128 bits
    kCompany,          // the company identifier of manufacturer specific data
    kAppleMessage,     // a group over one Apple message; its number is the message type
    kIbeaconUuid,
    kIbeaconMajor,
    kIbeaconMinor,
    kIbeaconMeasuredPower,
    kAltBeacon,  // the group over an AltBeacon frame
    kAltBeaconId,
    kCdpScenarioType,
    kCdpDeviceType,
    kEddystoneFrameType,
    kEddystoneNamespace,
    kEddystoneInstance,
    kEddystoneUrl,
    kEddystoneEid,
    kBthomeDeviceInformation,
};

struct Field {
    const char* name = "";
    const char* text = nullptr;  // a name for the value (company, service, enumeration)
    const char* unit = nullptr;  // "dBm", "ms", ...
    int64_t number = 0;
    double scale = 1;     // kScaled: the value is number * scale
    uint16_t offset = 0;  // in the advertising data block
    uint16_t length = 0;
    ValueKind kind = ValueKind::kNone;
    // 0 for a structure's own fields; the fields right after a field and one level deeper
    // are its parts (the bits of a flags byte, the fields of an Apple message).
    uint8_t depth = 0;
    FieldId id = FieldId::kOther;
    // The two share a byte so that a field stays 48 bytes: a dissection writes many. Neither
    // passes 15 (a number is at most 8 bytes). Fields are made value-initialized, hence zero.
    uint8_t decimals : 4;  // kScaled
    uint8_t width : 4;     // bytes of the number when the field spans more, as with a tag
};
static_assert(sizeof(Field) <= 48, "a field grew: every dissection writes more");

struct AdStructure {
    uint16_t offset = 0;     // of its Length byte
    uint8_t lengthByte = 0;  // the Length byte: type byte plus AD data
    uint16_t size = 0;       // bytes it holds in the block: lengthByte + 1 unless cut short
    bool hasType = false;    // false when the block ends right after the Length byte
    uint8_t type = 0;
    const char* name = "";          // "Flags", ...; "Unknown" for a type without a name
    const char* problem = nullptr;  // why it is malformed, or nullptr
    uint32_t firstField = 0;        // index in Dissection::fields
    uint32_t fieldCount = 0;
};

struct Dissection {
    std::vector<AdStructure> structures;
    std::vector<Field> fields;

    void Clear() {
        structures.clear();
        fields.clear();
    }
    // The first field with `id` among the fields of `structure`, or nullptr.
    const Field* Find(const AdStructure& structure, FieldId id) const {
        return Find(structure.firstField, structure.firstField + structure.fieldCount, id);
    }
    // The first field with `id` among fields [first, end), or nullptr.
    const Field* Find(uint32_t first, uint32_t end, FieldId id) const {
        for (uint32_t k = first; k < end; ++k) {
            if (fields[k].id == id)
                return &fields[k];
        }
        return nullptr;
    }
};

}  // namespace quorrel
