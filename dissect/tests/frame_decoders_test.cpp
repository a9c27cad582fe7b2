// SPDX-License-Identifier: GPL-3.0-or-later
// The beacon and vendor frame decoders, each over real frames: from the shared captures
// where one holds that format, otherwise built as the format's own documentation lays out
// (Apple's AirLocate sample UUID, the AltBeacon layout, the Eddystone frame documents and
// the BTHome format page's worked values).
#include <gtest/gtest.h>

#include <string>

#include "dissect/tests/tree_text.h"

namespace quorrel::test {
namespace {

// Checks the frame decoders by comparing whole rendered trees instead of picking out single
// fields. A table row gives a test name, the advert bytes as hex and the exact text expected. The
// single parameterized body converts the hex, dissects it, renders the result and compares
// strings, and the instantiation at the end makes one test out of each row. Because the full text
// must match, a change to a label, the field order, the nesting, a byte range or the formatting of
// a value shows up here, as does an extra or missing field.
struct FrameCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // ASCII letters and digits, as GoogleTest requires of parameter names.
    const char* name;
    // Starts at the AD length byte, which counts the type byte and the data but not itself. A row
    // with length 1a (26) thus needs 27 bytes, or 54 hex digits. When editing a frame, adjust this
    // byte too, or the structure will end in the wrong place. The Apple and BTHome frames can have
    // inner lengths that need the same care.
    const char* hex;
    // In "@22+2" the first number is the offset from the start of the block, with the AD length
    // byte at 0, and the second is the number of bytes covered. Two more spaces of indent mean one
    // level deeper. Several fields may share a range when they are bits of one byte, such as the
    // version and flags at @6+1 in the Microsoft rows.
    const char* tree;
};

// Adds no state or setup: it exists to tie the row type to the tests below. Rows are copied as
// three pointers, which is fine because they point at string literals that live as long as the
// program.
class FrameTree : public testing::TestWithParam<FrameCase> {};

// Runs once per table row. GetParam returns the current row, so a new frame needs a new entry in
// the table and no new test code.
TEST_P(FrameTree, DecodesTheFrame) {
    // The left side is a std::string, so this compares characters and not pointers. A malformed
    // frame goes the same way as a good one: its problem is printed as a "!" line between the
    // structure's heading and its fields, and the expected text must include it.
    EXPECT_EQ(DissectToText(Hex(GetParam().hex)), GetParam().tree);
}

// Byte order depends on the format. In the first row the company bytes 4c00 are little-endian,
// 0x004C, while the major 1703 is big-endian, 0x1703 = 5891; the power c8 is 200 - 256 = -56 dBm.
// Eddystone's temperature 1780 is 6016 / 256 = 23.50, whereas BTHome's c409 is little-endian,
// 0x09c4 = 2500 hundredths, or 25.00. A BTHome number's range includes its object id, but the
// text's range starts after its id and length bytes. The degree sign's literal is split before "C"
// because C is a hex digit and would be taken into the \xB0 escape.
const FrameCase kFrameCases[] = {
    // A capture's iBeacon.
    {"IbeaconFromCapture", "1aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8",
     "@0 Manufacturer Specific Data (0xFF) len 26\n"
     "  Company = Apple, Inc. (0x004C) @2+2\n"
     "  Message = iBeacon @4+23\n"
     "    Type = iBeacon (0x02) @4+1\n"
     "    Length = 21 @5+1\n"
     "    Proximity UUID = ecb0583a-d71b-43d2-a4fd-d5367063032d @6+16\n"
     "    Major = 5891 @22+2\n"
     "    Minor = 5 @24+2\n"
     "    Measured power = -56 dBm @26+1\n"},
    {"IbeaconAirLocateUuid", "1aff4c000215e2c56db5dffb48d2b060d0f5a71096e0ffff0102c5",
     "@0 Manufacturer Specific Data (0xFF) len 26\n"
     "  Company = Apple, Inc. (0x004C) @2+2\n"
     "  Message = iBeacon @4+23\n"
     "    Type = iBeacon (0x02) @4+1\n"
     "    Length = 21 @5+1\n"
     "    Proximity UUID = e2c56db5-dffb-48d2-b060-d0f5a71096e0 @6+16\n"
     "    Major = 65535 @22+2\n"
     "    Minor = 258 @24+2\n"
     "    Measured power = -59 dBm @26+1\n"},
    // Captures: Find My, and Nearby Info followed by a hand-added Handoff message.
    {"AppleFindMy", "07ff4c0012023302",
     "@0 Manufacturer Specific Data (0xFF) len 7\n"
     "  Company = Apple, Inc. (0x004C) @2+2\n"
     "  Message = Find My @4+4\n"
     "    Type = Find My (0x12) @4+1\n"
     "    Length = 2 @5+1\n"
     "    Data = 3302 @6+2\n"},
    {"AppleTwoMessages", "0eff4c00100503189359160c0201ff",
     "@0 Manufacturer Specific Data (0xFF) len 14\n"
     "  Company = Apple, Inc. (0x004C) @2+2\n"
     "  Message = Nearby Info @4+7\n"
     "    Type = Nearby Info (0x10) @4+1\n"
     "    Length = 5 @5+1\n"
     "    Data = 0318935916 @6+5\n"
     "  Message = Handoff @11+4\n"
     "    Type = Handoff (0x0C) @11+1\n"
     "    Length = 2 @12+1\n"
     "    Data = 01ff @13+2\n"},
    {"AppleUnnamedMessageType", "0dff4c0016080098a23b43efd87a",
     "@0 Manufacturer Specific Data (0xFF) len 13\n"
     "  Company = Apple, Inc. (0x004C) @2+2\n"
     "  Message =  @4+10\n"
     "    Type = Unknown (0x16) @4+1\n"
     "    Length = 8 @5+1\n"
     "    Data = 0098a23b43efd87a @6+8\n"},
    {"AltBeacon", "1bff1801beac2f234454cf6d4a0fadf2f4911ba9ffa600010002c500",
     "@0 Manufacturer Specific Data (0xFF) len 27\n"
     "  Company = Radius Networks, Inc. (0x0118) @2+2\n"
     "  AltBeacon =  @4+24\n"
     "    Beacon code = 0xBEAC @4+2\n"
     "    Beacon id = 2f234454cf6d4a0fadf2f4911ba9ffa600010002 @6+20\n"
     "    Reference RSSI = -59 dBm @26+1\n"
     "    Reserved = 0x00 @27+1\n"},
    // Captures: two Windows desktops' Connected Devices Platform beacons.
    {"MicrosoftCdp", "1eff06000109200284eef462d7aa9628a501d3a18c43d7f952cf3742d96d55",
     "@0 Manufacturer Specific Data (0xFF) len 30\n"
     "  Company = Microsoft (0x0006) @2+2\n"
     "  Scenario type = Bluetooth (0x01) @4+1\n"
     "  Version and device type = 0x09 @5+1\n"
     "    Version = 0 @5+1\n"
     "    Device type = Windows 10 Desktop (0x09) @5+1\n"
     "  Version and flags = 0x20 @6+1\n"
     "    Version = 1 @6+1\n"
     "    Flags = 0x00 @6+1\n"
     "  Device status = 0x02 @7+1\n"
     "    Bluetooth address as device id = false @7+1\n"
     "    Extended device status = 0x02 @7+1\n"
     "  Salt = 84eef462 @8+4\n"
     "  Device hash = d7aa9628a501d3a18c43d7f952cf3742d96d55 @12+19\n"},
    {"MicrosoftCdpAddressAsId", "1eff060001092022e3e0e395851bd2cbfc29dbca2b06f5f79918b22324004a",
     "@0 Manufacturer Specific Data (0xFF) len 30\n"
     "  Company = Microsoft (0x0006) @2+2\n"
     "  Scenario type = Bluetooth (0x01) @4+1\n"
     "  Version and device type = 0x09 @5+1\n"
     "    Version = 0 @5+1\n"
     "    Device type = Windows 10 Desktop (0x09) @5+1\n"
     "  Version and flags = 0x20 @6+1\n"
     "    Version = 1 @6+1\n"
     "    Flags = 0x00 @6+1\n"
     "  Device status = 0x22 @7+1\n"
     "    Bluetooth address as device id = true @7+1\n"
     "    Extended device status = 0x02 @7+1\n"
     "  Salt = e3e0e395 @8+4\n"
     "  Device hash = 851bd2cbfc29dbca2b06f5f79918b22324004a @12+19\n"},
    {"EddystoneUid", "1716aafe00e7edd1ebeac04e5defa0170123456789ab0000",
     "@0 Service Data - 16-bit UUID (0x16) len 23\n"
     "  UUID = Eddystone (0xFEAA) @2+2\n"
     "  Frame type = Eddystone-UID (0x00) @4+1\n"
     "  TX power at 0 m = -25 dBm @5+1\n"
     "  Namespace = edd1ebeac04e5defa017 @6+10\n"
     "  Instance = 0123456789ab @16+6\n"
     "  Reserved = 0000 @22+2\n"},
    {"EddystoneUrl", "1316aafe10eb03676f6f2e676c2f53367a543650",
     "@0 Service Data - 16-bit UUID (0x16) len 19\n"
     "  UUID = Eddystone (0xFEAA) @2+2\n"
     "  Frame type = Eddystone-URL (0x10) @4+1\n"
     "  TX power at 0 m = -21 dBm @5+1\n"
     "  URL = https://goo.gl/S6zT6P @6+14\n"
     "    Scheme = https:// (0x03) @6+1\n"
     "    Encoded URL = 676f6f2e676c2f53367a543650 @7+13\n"},
    {"EddystoneUrlExpansions", "1116aafe10f500676f6f676c65076578610c",
     "@0 Service Data - 16-bit UUID (0x16) len 17\n"
     "  UUID = Eddystone (0xFEAA) @2+2\n"
     "  Frame type = Eddystone-URL (0x10) @4+1\n"
     "  TX power at 0 m = -11 dBm @5+1\n"
     "  URL = http://www.google.comexa.biz @6+12\n"
     "    Scheme = http://www. (0x00) @6+1\n"
     "    Encoded URL = 676f6f676c65076578610c @7+11\n"},
    {"EddystoneTlm", "1116aafe20000bb817800000002a000001f4",
     "@0 Service Data - 16-bit UUID (0x16) len 17\n"
     "  UUID = Eddystone (0xFEAA) @2+2\n"
     "  Frame type = Eddystone-TLM (0x20) @4+1\n"
     "  Version = 0 @5+1\n"
     "  Battery voltage = 3000 mV @6+2\n"
     "  Temperature = 23.50 \xC2\xB0"
     "C @8+2\n"
     "  Advertising count = 42 @10+4\n"
     "  Time since power-on = 50.0 s @14+4\n"},
    {"EddystoneTlmNegativeTemperatureNoBattery", "1116aafe20000000ff80ffffffff00000001",
     "@0 Service Data - 16-bit UUID (0x16) len 17\n"
     "  UUID = Eddystone (0xFEAA) @2+2\n"
     "  Frame type = Eddystone-TLM (0x20) @4+1\n"
     "  Version = 0 @5+1\n"
     "  Battery voltage = not supported (0x0000) @6+2\n"
     "  Temperature = -0.50 \xC2\xB0"
     "C @8+2\n"
     "  Advertising count = 4294967295 @10+4\n"
     "  Time since power-on = 0.1 s @14+4\n"},
    {"EddystoneEncryptedTlm", "0916aafe2001a1a2a3a4",
     "@0 Service Data - 16-bit UUID (0x16) len 9\n"
     "  UUID = Eddystone (0xFEAA) @2+2\n"
     "  Frame type = Eddystone-TLM (0x20) @4+1\n"
     "  Version = 1 @5+1\n"
     "  Encrypted TLM = a1a2a3a4 @6+4\n"},
    {"EddystoneEid", "0d16aafe30f40102030405060708",
     "@0 Service Data - 16-bit UUID (0x16) len 13\n"
     "  UUID = Eddystone (0xFEAA) @2+2\n"
     "  Frame type = Eddystone-EID (0x30) @4+1\n"
     "  TX power at 0 m = -12 dBm @5+1\n"
     "  Ephemeral identifier = 0102030405060708 @6+8\n"},
    {"BthomeTemperatureAndHumidity", "0a16d2fc4002c40903bf13",
     "@0 Service Data - 16-bit UUID (0x16) len 10\n"
     "  UUID = BTHome (0xFCD2) @2+2\n"
     "  Device information = 0x40 @4+1\n"
     "    Encrypted = false @4+1\n"
     "    Trigger based = false @4+1\n"
     "    Version = 2 @4+1\n"
     "  Temperature = 25.00 \xC2\xB0"
     "C @5+3\n"
     "  Humidity = 50.55 % @8+3\n"},
    {"BthomeBatteryPressureIlluminanceButton", "1016d2fc40016404138a0105138a143a01",
     "@0 Service Data - 16-bit UUID (0x16) len 16\n"
     "  UUID = BTHome (0xFCD2) @2+2\n"
     "  Device information = 0x40 @4+1\n"
     "    Encrypted = false @4+1\n"
     "    Trigger based = false @4+1\n"
     "    Version = 2 @4+1\n"
     "  Battery = 100 % @5+2\n"
     "  Pressure = 1008.83 hPa @7+4\n"
     "  Illuminance = 13460.67 lux @11+4\n"
     "  Button = press (0x01) @15+2\n"},
    // The shared capture's BTHome sensor.
    {"BthomeFromCapture", "1716d2fc440c502841540843660362c091210063809d0500",
     "@0 Service Data - 16-bit UUID (0x16) len 23\n"
     "  UUID = BTHome (0xFCD2) @2+2\n"
     "  Device information = 0x44 @4+1\n"
     "    Encrypted = false @4+1\n"
     "    Trigger based = true @4+1\n"
     "    Version = 2 @4+1\n"
     "  Voltage = 10.320 V @5+3\n"
     "  Distance = 213.2 m @8+3\n"
     "  Current = 0.870 A @11+3\n"
     "  Speed = 2.200000 m/s @14+5\n"
     "  Acceleration = 0.368000 m/s\xC2\xB2 @19+5\n"},
    {"BthomeTextAndNegativeTemperature", "0d16d2fc40530454657374020cfe",
     "@0 Service Data - 16-bit UUID (0x16) len 13\n"
     "  UUID = BTHome (0xFCD2) @2+2\n"
     "  Device information = 0x40 @4+1\n"
     "    Encrypted = false @4+1\n"
     "    Trigger based = false @4+1\n"
     "    Version = 2 @4+1\n"
     "  Text = Test @7+4\n"
     "  Temperature = -5.00 \xC2\xB0"
     "C @11+3\n"},
    {"BthomeEncrypted", "0816d2fc41a1a2a3a4",
     "@0 Service Data - 16-bit UUID (0x16) len 8\n"
     "  UUID = BTHome (0xFCD2) @2+2\n"
     "  Device information = 0x41 @4+1\n"
     "    Encrypted = true @4+1\n"
     "    Trigger based = false @4+1\n"
     "    Version = 2 @4+1\n"
     "  Encrypted objects = a1a2a3a4 @5+4\n"},
    {"BthomeUnknownObjectEndsTheWalk", "0916d2fc4001647f0102",
     "@0 Service Data - 16-bit UUID (0x16) len 9\n"
     "  UUID = BTHome (0xFCD2) @2+2\n"
     "  Device information = 0x40 @4+1\n"
     "    Encrypted = false @4+1\n"
     "    Trigger based = false @4+1\n"
     "    Version = 2 @4+1\n"
     "  Battery = 100 % @5+2\n"
     "  Unknown object = 7f0102 @7+3\n"},
    {"BthomeObjectCutShort", "0616d2fc4002c4",
     "@0 Service Data - 16-bit UUID (0x16) len 6\n"
     "  ! a BTHome object runs past the end of the data\n"
     "  UUID = BTHome (0xFCD2) @2+2\n"
     "  Device information = 0x40 @4+1\n"
     "    Encrypted = false @4+1\n"
     "    Trigger based = false @4+1\n"
     "    Version = 2 @4+1\n"
     "  Cut short = 02c4 @5+2\n"},
};

// Names the tests after their rows, for example Frames/FrameTree.DecodesTheFrame/EddystoneUid, so
// one frame can be picked with a test filter. Without the naming function GoogleTest would number
// the rows, and inserting one would shift the names of those after it. The lambda builds a
// std::string because that is the type GoogleTest expects back from it.
INSTANTIATE_TEST_SUITE_P(Frames, FrameTree, testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorrel::test
