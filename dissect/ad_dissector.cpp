// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/ad_dissector.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "dissect/assigned_numbers.h"
#include "dissect/field_writer.h"
#include "dissect/frame_decoders.h"

namespace quorrel {

namespace {

// Each handler decodes one AD structure's data, from the writer's cursor (just after the
// type byte) to the structure's end, and flags what it cannot read.
using AdHandler = void (*)(FieldWriter&);

void DecodeRaw(FieldWriter& w) {
    w.Rest("Data");
}

// The name of a 128-bit UUID sent least significant byte first.
const char* ServiceName128Reversed(const uint8_t* bytes) {
    uint8_t written[16];
    for (int k = 0; k < 16; ++k)
        written[k] = bytes[15 - k];
    return ServiceName128(written);
}

// Leftover bytes after the last whole item of a list of fixed-size items.
void FlagLeftover(FieldWriter& w, const char* problem) {
    if (w.Rest("Leftover"))
        w.Flag(problem);
}

void DecodeFlags(FieldWriter& w) {
    const size_t offset = w.cursor().Position();
    const uint8_t flags = w.cursor().Peek();
    Field* all = w.Number("Flags", ValueKind::kHex, 1);
    if (!all)
        return;
    {
        FieldWriter::Children bits(w);
        static const char* const kBitNames[] = {
            "LE Limited Discoverable Mode",
            "LE General Discoverable Mode",
            "BR/EDR Not Supported",
            "Simultaneous LE and BR/EDR (Controller)",
            "Simultaneous LE and BR/EDR (Host)",
        };
        for (int bit = 0; bit < 5; ++bit)
            w.Add(kBitNames[bit], ValueKind::kBool, offset, 1).number = (flags >> bit) & 1;
        w.Add("Reserved", ValueKind::kHex, offset, 1).number = flags >> 5;
    }
    w.Rest("Reserved octets");
}

void DecodeUuid16List(FieldWriter& w) {
    while (w.cursor().Has(2)) {
        Field* uuid = w.Number("UUID", ValueKind::kUuid16, 2);
        uuid->text = ServiceName16(uint16_t(uuid->number));
    }
    FlagLeftover(w, "the list does not end on a whole 16-bit UUID");
}

void DecodeUuid32List(FieldWriter& w) {
    while (w.cursor().Has(4))
        w.Number("UUID", ValueKind::kUuid32, 4);
    FlagLeftover(w, "the list does not end on a whole 32-bit UUID");
}

void DecodeUuid128List(FieldWriter& w) {
    while (w.cursor().Has(16)) {
        Field* uuid = w.Bytes("UUID", ValueKind::kUuid128, 16);
        uuid->text = ServiceName128Reversed(w.cursor().block() + uuid->offset);
    }
    FlagLeftover(w, "the list does not end on a whole 128-bit UUID");
}

void DecodeName(FieldWriter& w) {
    FieldWriter::Identify(w.Rest("Name", ValueKind::kText), FieldId::kLocalName);
}

void DecodeTxPower(FieldWriter& w) {
    Field* power = w.Number("TX power", ValueKind::kSigned, 1, ByteOrder::kLittle, Sign::kSigned);
    power->unit = "dBm";
    power->id = FieldId::kTxPower;
    w.Rest("Extra");
}

// An interval in units of 1.25 ms, where 0xFFFF means the device names no bound.
void AddConnectionInterval(FieldWriter& w, const char* name) {
    Field* field = w.Number(name, ValueKind::kScaled, 2);
    if (field->number == 0xFFFF) {
        field->kind = ValueKind::kNamed;
        field->text = "no specific value";
        return;
    }
    field->scale = 1.25;
    field->decimals = 2;
    field->unit = "ms";
}

void DecodeConnectionIntervalRange(FieldWriter& w) {
    AddConnectionInterval(w, "Minimum interval");
    AddConnectionInterval(w, "Maximum interval");
    w.Rest("Extra");
}

void DecodeServiceData16(FieldWriter& w) {
    Field* uuid = w.Number("UUID", ValueKind::kUuid16, 2);
    uuid->id = FieldId::kServiceDataUuid;
    uuid->text = ServiceName16(uint16_t(uuid->number));
    switch (uuid->number) {
        case 0xFEAA:
            uuid->text = "Eddystone";
            DissectEddystone(w);
            break;
        case 0xFCD2:
            uuid->text = "BTHome";
            DissectBthome(w);
            break;
        default:
            w.Rest("Data");
            break;
    }
}

void DecodeServiceData32(FieldWriter& w) {
    w.Number("UUID", ValueKind::kUuid32, 4)->id = FieldId::kServiceDataUuid;
    w.Rest("Data");
}

void DecodeServiceData128(FieldWriter& w) {
    Field* uuid = w.Bytes("UUID", ValueKind::kUuid128, 16);
    uuid->id = FieldId::kServiceDataUuid;
    uuid->text = ServiceName128Reversed(w.cursor().block() + uuid->offset);
    w.Rest("Data");
}

void DecodeAddressList(FieldWriter& w) {
    while (w.cursor().Has(6))
        w.Bytes("Address", ValueKind::kAddress, 6);
    FlagLeftover(w, "the list does not end on a whole address");
}

void DecodeAppearance(FieldWriter& w) {
    const size_t offset = w.cursor().Position();
    Field* appearance = w.Number("Appearance", ValueKind::kHex, 2);
    const auto value = uint16_t(appearance->number);
    FieldWriter::Children parts(w);
    Field& category = w.Add("Category", ValueKind::kNamed, offset, 2);
    category.number = value >> 6;
    category.text = AppearanceCategoryName(value >> 6);
    Field& subcategory = w.Add("Subcategory", ValueKind::kNamed, offset, 1);
    subcategory.number = value & 0x3F;
    subcategory.text = (value & 0x3F) == 0 ? "Generic" : AppearanceSubcategoryName(value);
}

// An advertising interval in units of 0.625 ms, two bytes or (the long form) three or four.
void DecodeAdvertisingInterval(FieldWriter& w) {
    const size_t size = std::min<size_t>(w.cursor().Remaining(), 4);
    Field* interval = w.Number("Interval", ValueKind::kScaled, size);
    interval->scale = 0.625;
    interval->decimals = 3;
    interval->unit = "ms";
    w.Rest("Extra");
}

void DecodeLeDeviceAddress(FieldWriter& w) {
    w.Bytes("Address", ValueKind::kAddress, 6);
    Field* type = w.Number("Address type", ValueKind::kNamed, 1);
    type->text = (type->number & 1) ? "random" : "public";
    w.Rest("Extra");
}

void DecodeLeRole(FieldWriter& w) {
    static const char* const kRoles[] = {
        "Only Peripheral Role supported",
        "Only Central Role supported",
        "Peripheral and Central Role supported, Peripheral Role preferred",
        "Peripheral and Central Role supported, Central Role preferred",
    };
    Field* role = w.Number("Role", ValueKind::kNamed, 1);
    role->text = role->number < 4 ? kRoles[role->number] : nullptr;
    w.Rest("Extra");
}

void DecodeUri(FieldWriter& w) {
    w.Rest("URI", ValueKind::kUri);
}

void DecodeManufacturerData(FieldWriter& w) {
    Field* company = w.Number("Company", ValueKind::kNamed, 2);
    company->id = FieldId::kCompany;
    const auto id = uint16_t(company->number);
    company->text = CompanyName(id);
    if (IsAltBeacon(w.cursor())) {
        DissectAltBeacon(w);
    } else if (id == 0x004C) {
        DissectAppleContinuity(w);
    } else if (id == 0x0006) {
        DissectMicrosoftCdp(w);
    } else {
        w.Rest("Data");
    }
}

struct AdTypeRow {
    uint8_t type;
    const char* name;
    uint8_t minDataSize;  // fewer bytes after the type byte make the structure malformed
    AdHandler handle;
};

// The AD types of the Bluetooth assigned numbers, sorted by type. Types with DecodeRaw are
// named but shown as raw bytes.
constexpr AdTypeRow kAdTypes[] = {
    {0x01, "Flags", 1, DecodeFlags},
    {0x02, "Incomplete List of 16-bit Service UUIDs", 0, DecodeUuid16List},
    {0x03, "Complete List of 16-bit Service UUIDs", 0, DecodeUuid16List},
    {0x04, "Incomplete List of 32-bit Service UUIDs", 0, DecodeUuid32List},
    {0x05, "Complete List of 32-bit Service UUIDs", 0, DecodeUuid32List},
    {0x06, "Incomplete List of 128-bit Service UUIDs", 0, DecodeUuid128List},
    {0x07, "Complete List of 128-bit Service UUIDs", 0, DecodeUuid128List},
    {0x08, "Shortened Local Name", 0, DecodeName},
    {0x09, "Complete Local Name", 0, DecodeName},
    {0x0A, "TX Power Level", 1, DecodeTxPower},
    {0x0D, "Class of Device", 0, DecodeRaw},
    {0x0E, "Simple Pairing Hash C-192", 0, DecodeRaw},
    {0x0F, "Simple Pairing Randomizer R-192", 0, DecodeRaw},
    {0x10, "Device ID / Security Manager TK Value", 0, DecodeRaw},
    {0x11, "Security Manager Out of Band Flags", 0, DecodeRaw},
    {0x12, "Peripheral Connection Interval Range", 4, DecodeConnectionIntervalRange},
    {0x14, "List of 16-bit Service Solicitation UUIDs", 0, DecodeUuid16List},
    {0x15, "List of 128-bit Service Solicitation UUIDs", 0, DecodeUuid128List},
    {0x16, "Service Data - 16-bit UUID", 2, DecodeServiceData16},
    {0x17, "Public Target Address", 0, DecodeAddressList},
    {0x18, "Random Target Address", 0, DecodeAddressList},
    {0x19, "Appearance", 2, DecodeAppearance},
    {0x1A, "Advertising Interval", 2, DecodeAdvertisingInterval},
    {0x1B, "LE Bluetooth Device Address", 7, DecodeLeDeviceAddress},
    {0x1C, "LE Role", 1, DecodeLeRole},
    {0x1D, "Simple Pairing Hash C-256", 0, DecodeRaw},
    {0x1E, "Simple Pairing Randomizer R-256", 0, DecodeRaw},
    {0x1F, "List of 32-bit Service Solicitation UUIDs", 0, DecodeUuid32List},
    {0x20, "Service Data - 32-bit UUID", 4, DecodeServiceData32},
    {0x21, "Service Data - 128-bit UUID", 16, DecodeServiceData128},
    {0x22, "LE Secure Connections Confirmation Value", 0, DecodeRaw},
    {0x23, "LE Secure Connections Random Value", 0, DecodeRaw},
    {0x24, "URI", 1, DecodeUri},
    {0x25, "Indoor Positioning", 0, DecodeRaw},
    {0x26, "Transport Discovery Data", 0, DecodeRaw},
    {0x27, "LE Supported Features", 0, DecodeRaw},
    {0x28, "Channel Map Update Indication", 0, DecodeRaw},
    {0x29, "PB-ADV", 0, DecodeRaw},
    {0x2A, "Mesh Message", 0, DecodeRaw},
    {0x2B, "Mesh Beacon", 0, DecodeRaw},
    {0x2C, "BIGInfo", 0, DecodeRaw},
    {0x2D, "Broadcast_Code", 0, DecodeRaw},
    {0x2E, "Resolvable Set Identifier", 0, DecodeRaw},
    {0x2F, "Advertising Interval - long", 3, DecodeAdvertisingInterval},
    {0x30, "Broadcast Name", 0, DecodeName},
    {0x31, "Encrypted Advertising Data", 0, DecodeRaw},
    {0x32, "Periodic Advertising Response Timing Information", 0, DecodeRaw},
    {0x34, "Electronic Shelf Label", 0, DecodeRaw},
    {0x3D, "3D Information Data", 0, DecodeRaw},
    {0xFF, "Manufacturer Specific Data", 2, DecodeManufacturerData},
};

// The index in kAdTypes of every type byte, or kNoAdType: every structure looks its type up,
// and one read of a table is cheaper than a binary search whose branches the processor cannot
// predict.
constexpr uint8_t kNoAdType = 0xFF;
static_assert(std::size(kAdTypes) < kNoAdType, "an AD type's index must fit in a byte");
constexpr std::array<uint8_t, 256> kAdTypeIndex = [] {
    std::array<uint8_t, 256> index{};
    for (uint8_t& entry : index)
        entry = kNoAdType;
    for (size_t k = 0; k < std::size(kAdTypes); ++k)
        index[kAdTypes[k].type] = uint8_t(k);
    return index;
}();

const AdTypeRow* FindAdType(uint8_t type) {
    const uint8_t index = kAdTypeIndex[type];
    return index == kNoAdType ? nullptr : &kAdTypes[index];
}

// Dissects the structure whose Length byte is at `offset` and returns the offset after
// it, or `size` when the walk must stop.
size_t DissectStructure(const uint8_t* block, size_t size, size_t offset, Dissection& out) {
    AdStructure& s = out.structures.emplace_back();
    s.offset = uint16_t(offset);
    s.lengthByte = block[offset];
    s.firstField = uint32_t(out.fields.size());
    s.name = "Unknown";
    const size_t left = size - offset;
    if (s.lengthByte == 0) {
        // A zero Length ends the significant part; whatever follows is not structures.
        s.size = uint16_t(left);
        s.name = "Zero length";
        FieldWriter w(out, block, offset + 1, size);
        w.Rest("Unread");
        s.problem = "zero length before the end of the data";
        s.fieldCount = uint32_t(out.fields.size()) - s.firstField;
        return size;
    }
    const size_t wanted = size_t{s.lengthByte} + 1;
    s.size = uint16_t(std::min(wanted, left));
    s.hasType = left >= 2;
    if (s.hasType) {
        s.type = block[offset + 1];
        const AdTypeRow* row = FindAdType(s.type);
        if (row)
            s.name = row->name;
        FieldWriter w(out, block, offset + 2, offset + s.size);
        if (wanted > left) {
            // Cut short: its bytes are shown but not decoded, as their meaning is not known.
            w.Rest("Data");
            w.Flag("the length runs past the end of the data");
        } else if (!row) {
            w.Rest("Data");
        } else if (w.cursor().Remaining() < row->minDataSize) {
            w.Rest("Data");
            w.Flag("too short for its type");
        } else {
            row->handle(w);
        }
        s.problem = w.problem();
    } else {
        s.problem = "the length runs past the end of the data";
    }
    s.fieldCount = uint32_t(out.fields.size()) - s.firstField;
    return wanted > left ? size : offset + wanted;
}

}  // namespace

void DissectAdvData(const uint8_t* block, size_t size, Dissection& out) {
    out.Clear();
    size = std::min(size, kMaxDissectedBlock);
    size_t offset = 0;
    while (offset < size)
        offset = DissectStructure(block, size, offset, out);
}

}  // namespace quorrel
