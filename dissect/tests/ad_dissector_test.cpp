// SPDX-License-Identifier: GPL-3.0-or-later
// The AD structure walk and each AD type's fields, over real advertising data (from the
// shared captures where a device sent that type) and hand-made blocks for the rest, with
// the whole expected tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dissect/ad_dissector.h"
#include "dissect/tests/tree_text.h"

namespace quorrel::test {
namespace {

// Checks the advertising data dissector by turning hex blocks into a text tree and comparing that
// text with a complete expected one. Two tables of TreeCase feed two parameterised suites, one for
// structures that are well formed and one for damaged ones, both through DissectToText. The last
// two tests call DissectAdvData directly: one checks that structures and fields stay within each
// prefix of a block, the other that a Dissection can be filled again without keeping old content.
struct TreeCase {
    const char* name;
    const char* hex;
    const char* tree;
};

class AdTypeTree : public testing::TestWithParam<TreeCase> {};

// The comparison covers the whole text, so an extra, missing or reordered line fails as surely as
// a wrong value. A change to the wording or layout of the tree therefore has to be carried into
// the tables too.
TEST_P(AdTypeTree, DissectsIntoTheExpectedTree) {
    EXPECT_EQ(DissectToText(Hex(GetParam().hex)), GetParam().tree);
}

// A structure line gives its start in the block and its length byte, which does not count itself;
// a field ends in @offset+length, also counted from the start of the block. In 0303111813..., the
// first structure takes 1 + 3 bytes, so the next starts at @4 and its value at @6. Values are
// little endian: appearance c103 is 0x03C1, category 0x03C1 >> 6 = 15 and subcategory 1. Interval
// 0600 is 6 * 1.25 = 7.50 ms. The literals with replacement characters are split because a hex
// escape would otherwise swallow the following B or A.
const TreeCase kAdTypeCases[] = {
    {"FlagsEachBitByName", "020106",
     "@0 Flags (0x01) len 2\n"
     "  Flags = 0x06 @2+1\n"
     "    LE Limited Discoverable Mode = false @2+1\n"
     "    LE General Discoverable Mode = true @2+1\n"
     "    BR/EDR Not Supported = true @2+1\n"
     "    Simultaneous LE and BR/EDR (Controller) = false @2+1\n"
     "    Simultaneous LE and BR/EDR (Host) = false @2+1\n"
     "    Reserved = 0x00 @2+1\n"},
    // From a capture: 16-bit list then a complete name.
    {"Uuid16ListWithServiceNames", "030311181309416c657274204e6f74696669636174696f6e",
     "@0 Complete List of 16-bit Service UUIDs (0x03) len 3\n"
     "  UUID = Alert Notification Service (0x1811) @2+2\n"
     "@4 Complete Local Name (0x09) len 19\n"
     "  Name = Alert Notification @6+18\n"},
    {"Uuid16IncompleteListUnnamedMember", "0302affe",
     "@0 Incomplete List of 16-bit Service UUIDs (0x02) len 3\n"
     "  UUID = 0xFEAF @2+2\n"},
    {"Uuid32List", "0905785634120100fe00",
     "@0 Complete List of 32-bit Service UUIDs (0x05) len 9\n"
     "  UUID = 0x12345678 @2+4\n"
     "  UUID = 0x00FE0001 @6+4\n"},
    {"Uuid128ListNamed", "11079ecadc240ee5a9e093f3a3b50100406e",
     "@0 Complete List of 128-bit Service UUIDs (0x07) len 17\n"
     "  UUID = Nordic UART Service (6e400001-b5a3-f393-e0a9-e50e24dcca9e) @2+16\n"},
    {"SolicitationLists", "03141118",
     "@0 List of 16-bit Service Solicitation UUIDs (0x14) len 3\n"
     "  UUID = Alert Notification Service (0x1811) @2+2\n"},
    {"ShortenedNameUtf8", "0808c3a9c3a9e282ac",
     "@0 Shortened Local Name (0x08) len 8\n"
     "  Name = \xC3\xA9\xC3\xA9\xE2\x82\xAC @2+7\n"},
    {"InvalidUtf8AsReplacementCharacters", "060941ff42c341",
     "@0 Complete Local Name (0x09) len 6\n"
     "  Name = A\xEF\xBF\xBD"
     "B\xEF\xBF\xBD"
     "A @2+5\n"},
    // From a capture: TX power, appearance, then a name padded with zeros.
    {"TxPowerAppearanceName", "020a060319000209095358373000000000",
     "@0 TX Power Level (0x0A) len 2\n"
     "  TX power = 6 dBm @2+1\n"
     "@3 Appearance (0x19) len 3\n"
     "  Appearance = 0x0200 @5+2\n"
     "    Category = Tag (0x0008) @5+2\n"
     "    Subcategory = Generic (0x00) @5+1\n"
     "@7 Complete Local Name (0x09) len 9\n"
     "  Name = SX70 @9+8\n"},
    {"NegativeTxPowerAndKeyboard", "020af40319c103",
     "@0 TX Power Level (0x0A) len 2\n"
     "  TX power = -12 dBm @2+1\n"
     "@3 Appearance (0x19) len 3\n"
     "  Appearance = 0x03C1 @5+2\n"
     "    Category = Human Interface Device (0x000F) @5+2\n"
     "    Subcategory = Keyboard (0x01) @5+1\n"},
    {"ConnectionIntervalRange", "051206008000",
     "@0 Peripheral Connection Interval Range (0x12) len 5\n"
     "  Minimum interval = 7.50 ms @2+2\n"
     "  Maximum interval = 160.00 ms @4+2\n"},
    {"ConnectionIntervalWithoutBound", "05120600ffff",
     "@0 Peripheral Connection Interval Range (0x12) len 5\n"
     "  Minimum interval = 7.50 ms @2+2\n"
     "  Maximum interval = no specific value (0xFFFF) @4+2\n"},
    {"ServiceData32", "0720785634120102",
     "@0 Service Data - 32-bit UUID (0x20) len 7\n"
     "  UUID = 0x12345678 @2+4\n"
     "  Data = 0102 @6+2\n"},
    // From a capture: a name, then service data with a 128-bit UUID.
    {"ServiceData128", "0509484f4d451521c0755f04a8b4b5880642fb956a4147fd17030005",
     "@0 Complete Local Name (0x09) len 5\n"
     "  Name = HOME @2+4\n"
     "@6 Service Data - 128-bit UUID (0x21) len 21\n"
     "  UUID = fd47416a-95fb-4206-88b5-b4a8045f75c0 @8+16\n"
     "  Data = 17030005 @24+4\n"},
    {"ServiceData16Unknown", "0516f1fc0102",
     "@0 Service Data - 16-bit UUID (0x16) len 5\n"
     "  UUID = 0xFCF1 @2+2\n"
     "  Data = 0102 @4+2\n"},
    {"TargetAddresses", "0d17112233445566a1a2a3a4a5a6",
     "@0 Public Target Address (0x17) len 13\n"
     "  Address = 66:55:44:33:22:11 @2+6\n"
     "  Address = A6:A5:A4:A3:A2:A1 @8+6\n"},
    {"RandomTargetAddress", "0718112233445566",
     "@0 Random Target Address (0x18) len 7\n"
     "  Address = 66:55:44:33:22:11 @2+6\n"},
    {"AdvertisingInterval", "031a4006",
     "@0 Advertising Interval (0x1A) len 3\n"
     "  Interval = 1000.000 ms @2+2\n"},
    {"LeDeviceAddressAndRole", "081b11223344556601021c02",
     "@0 LE Bluetooth Device Address (0x1B) len 8\n"
     "  Address = 66:55:44:33:22:11 @2+6\n"
     "  Address type = random (0x01) @8+1\n"
     "@9 LE Role (0x1C) len 2\n"
     "  Role = Peripheral and Central Role supported, Peripheral Role preferred (0x02) @11+1\n"},
    {"UriWithScheme",
     "0f2417"
     "2f2f"
     "6578616d706c652e636f6d",
     "@0 URI (0x24) len 15\n"
     "  URI = https://example.com @2+14\n"},
    {"UriWithItsOwnScheme",
     "0a2401"
     "6d61696c746f3a78",
     "@0 URI (0x24) len 10\n"
     "  URI = mailto:x @2+9\n"},
    // From a capture: manufacturer data of a named company, not a frame we decode.
    {"ManufacturerDataCompanyName", "02010207ffc40031702005",
     "@0 Flags (0x01) len 2\n"
     "  Flags = 0x02 @2+1\n"
     "    LE Limited Discoverable Mode = false @2+1\n"
     "    LE General Discoverable Mode = true @2+1\n"
     "    BR/EDR Not Supported = false @2+1\n"
     "    Simultaneous LE and BR/EDR (Controller) = false @2+1\n"
     "    Simultaneous LE and BR/EDR (Host) = false @2+1\n"
     "    Reserved = 0x00 @2+1\n"
     "@3 Manufacturer Specific Data (0xFF) len 7\n"
     "  Company = LG Electronics (0x00C4) @5+2\n"
     "  Data = 31702005 @7+4\n"},
    {"ManufacturerDataUnknownCompany", "05fffeff0102",
     "@0 Manufacturer Specific Data (0xFF) len 5\n"
     "  Company = Unknown (0xFFFE) @2+2\n"
     "  Data = 0102 @4+2\n"},
    {"NamedTypeShownRaw", "040d0c0200",
     "@0 Class of Device (0x0D) len 4\n"
     "  Data = 0c0200 @2+3\n"},
    {"UnknownTypeByNumber", "03f00102",
     "@0 Unknown (0xF0) len 3\n"
     "  Data = 0102 @2+2\n"},
    {"EmptyBlock", "", ""},
};

// The case name becomes the last part of the test's name, so it must be unique within the table
// and hold only letters, digits and underscores. A new row in the table becomes a test without any
// change here.
INSTANTIATE_TEST_SUITE_P(Dissector, AdTypeTree, testing::ValuesIn(kAdTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fixture of its own keeps the tables apart, because an instantiation runs its values through
// each TEST_P of the fixture it names.
class MalformedTree : public testing::TestWithParam<TreeCase> {};

TEST_P(MalformedTree, MarksTheStructureAndReadsNothingOutside) {
    EXPECT_EQ(DissectToText(Hex(GetParam().hex)), GetParam().tree);
}

// Lines starting with "!" are the problems noted on a structure, and the bytes that could not be
// read as intended must still appear, as Data, Leftover, Unread or Cut short. In 020106050941 the
// second structure starts at 3 and claims 5 bytes, but only 09 and 41 remain: the tree keeps len 5
// and shows 41 as data at @5+1. A zero length ends the walk, with the rest left as Unread, whereas
// a structure merely too short for its type does not stop the next one from being read.
const TreeCase kMalformedCases[] = {
    {"LengthRunsPastTheEnd", "020106050941",
     "@0 Flags (0x01) len 2\n"
     "  Flags = 0x06 @2+1\n"
     "    LE Limited Discoverable Mode = false @2+1\n"
     "    LE General Discoverable Mode = true @2+1\n"
     "    BR/EDR Not Supported = true @2+1\n"
     "    Simultaneous LE and BR/EDR (Controller) = false @2+1\n"
     "    Simultaneous LE and BR/EDR (Host) = false @2+1\n"
     "    Reserved = 0x00 @2+1\n"
     "@3 Complete Local Name (0x09) len 5\n"
     "  ! the length runs past the end of the data\n"
     "  Data = 41 @5+1\n"},
    {"ZeroLengthBeforeTheEnd", "020a0400ff09",
     "@0 TX Power Level (0x0A) len 2\n"
     "  TX power = 4 dBm @2+1\n"
     "@3 Zero length (0x00) len 0\n"
     "  ! zero length before the end of the data\n"
     "  Unread = ff09 @4+2\n"},
    {"LengthByteLast", "020a0403",
     "@0 TX Power Level (0x0A) len 2\n"
     "  TX power = 4 dBm @2+1\n"
     "@3 Unknown (0x00) len 3\n"
     "  ! the length runs past the end of the data\n"},
    {"TooShortForItsType", "01190219c0",
     "@0 Appearance (0x19) len 1\n"
     "  ! too short for its type\n"
     "@2 Appearance (0x19) len 2\n"
     "  ! too short for its type\n"
     "  Data = c0 @4+1\n"},
    {"ListNotOnAWholeUuid", "04030f180a",
     "@0 Complete List of 16-bit Service UUIDs (0x03) len 4\n"
     "  ! the list does not end on a whole 16-bit UUID\n"
     "  UUID = Battery Service (0x180F) @2+2\n"
     "  Leftover = 0a @4+1\n"},
    {"AddressListNotWhole", "0417112233",
     "@0 Public Target Address (0x17) len 4\n"
     "  ! the list does not end on a whole address\n"
     "  Leftover = 112233 @2+3\n"},
    // A frame decoder meeting a message longer than the structure.
    {"AppleMessagePastTheEnd", "06ff4c00100901",
     "@0 Manufacturer Specific Data (0xFF) len 6\n"
     "  ! an Apple message runs past the end of the data\n"
     "  Company = Apple, Inc. (0x004C) @2+2\n"
     "  Cut short = 100901 @4+3\n"},
};

INSTANTIATE_TEST_SUITE_P(Dissector, MalformedTree, testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every prefix of a real block: each must dissect without reading past its end (the
// sanitizer build checks the reads) and every field must lie inside it.
TEST(Dissector, EveryPrefixKeepsFieldsInsideTheBlock) {
    // Four structures in 57 bytes, starting at 0, 3, 30 and 33: flags, manufacturer data, flags
    // again and 16-bit service data. The cuts thus fall inside length bytes' reach, type bytes,
    // company and UUID bytes and payloads.
    const std::vector<uint8_t> full =
        Hex("0201061aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8"
            "0201061716d2fc440c502841540843660362c091210063809d0500");
    // Shared by all passes on purpose: structures left over from the previous prefix would break
    // the running offset below.
    Dissection dissection;
    // The bounds take in both the empty block, which must give no structures, and the complete
    // one.
    for (size_t size = 0; size <= full.size(); ++size) {
        // Copying the prefix into its own vector keeps the rest of the full block out of reach, so
        // an overlong read does not quietly land on valid bytes.
        std::vector<uint8_t> block(full.begin(), full.begin() + long(size));
        DissectAdvData(block.data(), block.size(), dissection);
        size_t covered = 0;
        for (const AdStructure& s : dissection.structures) {
            // Structures must follow each other without gap or overlap, each starting where the
            // one before it ended.
            EXPECT_EQ(s.offset, covered);
            covered += s.size;
        }
        // A cut structure must report the bytes present, not those its length claims. With size
        // 10, the one at 3 claims 27 bytes in all but has to count 7, since 3 + 7 = 10.
        EXPECT_EQ(covered, size);
        // Field offsets count from the start of the block, not of their structure, so the end of a
        // field compares directly with the prefix size. A field may end exactly at the edge.
        for (const Field& field : dissection.fields)
            EXPECT_LE(field.offset + field.length, size);
    }
}

// The first block yields three structures and the second just one, so anything not cleared between
// the calls would show up as extra lines in the text.
TEST(Dissector, ReusedDissectionHoldsOnlyTheLatestBlock) {
    Dissection dissection;
    const std::vector<uint8_t> first = Hex("020106030311180509484f4d45");
    const std::vector<uint8_t> second = Hex("020a06");
    DissectAdvData(first.data(), first.size(), dissection);
    DissectAdvData(second.data(), second.size(), dissection);
    // The text is made from the second block's bytes together with the reused dissection, which
    // must now describe that block alone: a single structure at 0, whose value byte 06 reads as 6
    // dBm.
    EXPECT_EQ(TreeText(second, dissection),
              "@0 TX Power Level (0x0A) len 2\n"
              "  TX power = 6 dBm @2+1\n");
}

}  // namespace
}  // namespace quorrel::test
