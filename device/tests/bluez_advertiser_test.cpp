// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/bluez_advertiser.h"

#include <gtest/gtest.h>

#include "decode/scan_report_builder.h"

namespace quorrel {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks how an advertiser's decoded properties are turned back into scan reports. Each table row
// pairs an advertiser with the advertising data expected in every report, and the main test wraps
// those bytes with BuildScanReport before comparing, so the rows leave out the header. Two
// separate tests cover the missing signal strength and the literal header text.
const std::array<uint8_t, 6> kAddress = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};

Bytes Join(const std::vector<Bytes>& parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// 23 bytes: a 2-byte prefix, 16 rising bytes from 0xA0 to 0xAF, then 5 closing bytes. The values
// differ, so a swapped or lost byte shows up in the comparison.
Bytes Beacon() {
    Bytes data = {0x02, 0x15};
    for (int i = 0; i < 16; ++i)
        data.push_back(static_cast<uint8_t>(0xA0 + i));
    data.insert(data.end(), {0x00, 0x07, 0x00, 0x2A, 0xC5});
    return data;
}

struct Case {
    const char* name;
    BluezAdvertiser advertiser;
    std::vector<Bytes> packets;  // the advertising data of each report, in order
};

// Sets the RSSI in every table row, because without one no report is expected and the main test
// dereferences it.
BluezAdvertiser With(int rssi) {
    BluezAdvertiser advertiser;
    advertiser.address = kAddress;
    advertiser.rssi = rssi;
    return advertiser;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    {
        BluezAdvertiser a = With(-70);
        cases.push_back({"nothing advertised: one report without data", a, {{}}});
    }
    {
        BluezAdvertiser a = With(-59);
        a.flags = {0x06};
        a.manufacturerData[0x004C] = Beacon();
        // The length byte counts all that follows it: 1 type byte, 2 company bytes and the 23 of
        // Beacon() make 26, or 0x1A.
        Bytes beacon = {0x1A, 0xFF, 0x4C, 0x00};
        Bytes payload = Beacon();
        beacon.insert(beacon.end(), payload.begin(), payload.end());
        cases.push_back({"iBeacon: flags, then manufacturer data with the company LSB first",
                         a,
                         {Join({{0x02, 0x01, 0x06}, beacon})}});
    }
    {
        BluezAdvertiser a = With(-40);
        // The mixed-case suffix must still be recognised as the Bluetooth base UUID, which
        // shortens this key to the two bytes AA FE under type 0x16.
        a.serviceData["0000feaa-0000-1000-8000-00805F9B34FB"] = {0x10, 0x20};
        a.serviceData["12345678-0000-1000-8000-00805f9b34fb"] = {0x01};
        cases.push_back({"service data of 16- and 32-bit UUIDs",
                         a,
                         {{0x05, 0x16, 0xAA, 0xFE, 0x10, 0x20,  //
                           0x06, 0x20, 0x78, 0x56, 0x34, 0x12, 0x01}}});
    }
    {
        BluezAdvertiser a = With(-50);
        a.flags = {0x06};
        a.name = "Tag";
        a.txPower = -8;
        a.uuids = {"6e400001-b5a3-f393-e0a9-e50e24dcca9e", "0000180f-0000-1000-8000-00805f9b34fb",
                   "12345678-0000-1000-8000-00805f9b34fb"};
        // A 128-bit UUID goes out in reverse text order: the final 9e comes first and the leading
        // 6e last.
        Bytes uuid128 = {0x11, 0x07, 0x9E, 0xCA, 0xDC, 0x24, 0x0E, 0xE5, 0xA9,
                         0xE0, 0x93, 0xF3, 0xA3, 0xB5, 0x01, 0x00, 0x40, 0x6E};
        // The first packet holds 3 + 4 + 6 + 18 + 5 = 36 bytes. The 3-byte TX power structure
        // moves whole into the second, with -8 as 0xF8 in two's complement.
        cases.push_back({"AD type order; what does not fit goes into a second report",
                         a,
                         {Join({{0x02, 0x01, 0x06},
                                {0x03, 0x03, 0x0F, 0x18},
                                {0x05, 0x05, 0x78, 0x56, 0x34, 0x12},
                                uuid128,
                                {0x04, 0x09, 'T', 'a', 'g'}}),
                          {0x02, 0x0A, 0xF8}}});
    }
    {
        BluezAdvertiser a = With(-61);
        a.name = "Decoded";
        a.manufacturerData[0x0059] = {0x01};
        // Shares type 0xFF with the manufacturer data above, so the 0x0059 entry must vanish while
        // the name stays.
        a.advertisingData[0xFF] = {0x4C, 0x00, 0x12};
        a.advertisingData[0x2A] = {0x00};
        cases.push_back({"raw advertising data replaces what was decoded of the same type",
                         a,
                         {{0x08, 0x09, 'D', 'e', 'c', 'o', 'd', 'e', 'd',  //
                           0x02, 0x2A, 0x00,                               //
                           0x04, 0xFF, 0x4C, 0x00, 0x12}}});
    }
    {
        BluezAdvertiser a = With(-61);
        // The second text is one hex digit short in its last group.
        a.uuids = {"not a uuid", "0000180f-0000-1000-8000-00805f9b34f"};
        cases.push_back({"UUIDs that are no UUID text are left out", a, {{}}});
    }
    return cases;
}

TEST(BluezAdvertiserTest, ReportsAreWhatAScannerWouldSend) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> expected;
        for (const Bytes& packet : c.packets)
            expected.push_back(BuildScanReport(kAddress, *c.advertiser.rssi, packet));
        EXPECT_EQ(ScanReportsFor(c.advertiser), expected);
    }
}

// A name alone yields nothing, whereas an RSSI alone yields one empty report.
TEST(BluezAdvertiserTest, NoReportWithoutRssi) {
    BluezAdvertiser advertiser;
    advertiser.name = "Paired long ago";
    EXPECT_TRUE(ScanReportsFor(advertiser).empty());
}

TEST(BluezAdvertiserTest, ReportHeaderCarriesTheAddressLeastSignificantByteFirst) {
    std::vector<Bytes> reports = ScanReportsFor(With(-7));
    ASSERT_EQ(reports.size(), 1u);
    // The string ends at the first zero byte, so this compares only the leading text. The array's
    // first byte, 6B, is printed last.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reports[0].data())),
              "#|10:AB:4D:FE:CD:6B|-7|0");
}

}  // namespace
}  // namespace quorrel
