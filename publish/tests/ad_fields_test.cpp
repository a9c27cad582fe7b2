// SPDX-License-Identifier: GPL-3.0-or-later
// The AD walk behind the published fields, on the bytes of real advertisements and on broken
// ones.
#include "publish/ad_fields.h"
#include "publish/testing/ad_fields_of_block.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorrel {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

AdFields Read(const std::vector<uint8_t>& bytes) {
    return testing::AdFieldsOfBlock(bytes.data(), bytes.size());
}

TEST(AdFields, IBeaconWithFlags) {
    // Flags, then the 26-byte manufacturer structure of an iBeacon.
    AdFields fields = Read(Bytes({0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15, 0x00,
                                  0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA,
                                  0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x01, 0x01, 0x02, 0xC5}));
    ASSERT_TRUE(fields.beacon);
    EXPECT_EQ(UuidText(fields.beacon->uuid), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(fields.beacon->major, 1);
    EXPECT_EQ(fields.beacon->minor, 258);
    EXPECT_EQ(fields.beacon->measuredPower, -59);
    ASSERT_TRUE(fields.manufacturerData);
    EXPECT_EQ(fields.manufacturerData->size(), 25u);
    EXPECT_FALSE(fields.name);
}

TEST(AdFields, NameServiceDataAndTxPower) {
    // Eddystone-style service data for 0xFEAA, a TX power level of -8 dBm, a shortened name
    // followed by the complete one.
    AdFields fields = Read(Bytes({0x05, 0x16, 0xAA, 0xFE, 0x10, 0x20, 0x02, 0x0A, 0xF8, 0x03,
                                  0x08, 'T',  'h',  0x06, 0x09, 'T',  'h',  'e',  'r',  'm'}));
    ASSERT_TRUE(fields.serviceData);
    EXPECT_EQ(*fields.serviceData, std::string("\x10\x20"));
    EXPECT_EQ(fields.serviceDataUuid, "0xfeaa");
    EXPECT_EQ(fields.txPower, -8);
    EXPECT_EQ(fields.name, "Therm");
    EXPECT_FALSE(fields.beacon);
}

TEST(AdFields, BrokenStructuresAreCutNotRead) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool hasName;
    };
    const Case cases[] = {
        {"length past the end", Bytes({0x02, 0x01, 0x06, 0x09, 0x09, 'a', 'b'}), false},
        {"zero length ends the data", Bytes({0x00, 0x03, 0x09, 'a', 'b'}), false},
        {"empty input", Bytes({}), false},
        {"name before a broken structure", Bytes({0x03, 0x09, 'o', 'k', 0x1F, 0xFF}), true},
        // An iBeacon header without the rest is plain manufacturer data.
        {"short beacon", Bytes({0x06, 0xFF, 0x4C, 0x00, 0x02, 0x15, 0x00}), false},
        // iBeacon is read only as the first Apple message, as beacons send it.
        {"iBeacon after another message",
         Bytes({0x1E, 0xFF, 0x4C, 0x00, 0x12, 0x02, 0x33, 0x02, 0x02, 0x15, 1,
                2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,
                13,   14,   15,   16,   0x00, 0x01, 0x00, 0x02, 0xC5}),
         false},
        // Service data too short for its UUID is skipped.
        {"short service data", Bytes({0x02, 0x16, 0xAA}), false},
    };
    for (const Case& c : cases) {
        AdFields fields = Read(c.bytes);
        EXPECT_EQ(bool(fields.name), c.hasName) << c.what;
        EXPECT_FALSE(fields.beacon) << c.what;
        EXPECT_FALSE(fields.serviceData) << c.what;
    }
}

}  // namespace
}  // namespace quorrel
