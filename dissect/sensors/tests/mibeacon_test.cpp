// SPDX-License-Identifier: GPL-3.0-or-later
// MiBeacon adverts as readings: the plain examples that the community's MiBeacon notes
// print (their hidden address bytes filled in), and encrypted version 5 adverts.
#include <gtest/gtest.h>

#include <map>

#include "dissect/sensors/tests/sensor_test_adverts.h"

namespace quorrel {
namespace {

constexpr uint16_t kMiBeacon = 0xFE95;

using Values = std::map<std::string, double>;

Values ValuesOf(const SensorReading& reading) {
    Values values;
    for (const SensorValue& value : reading.values)
        values[value.key] = value.number;
    return values;
}

void ExpectNear(const Values& got, const Values& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& [key, number] : expected) {
        ASSERT_TRUE(got.count(key)) << key;
        EXPECT_NEAR(got.at(key), number, 1e-6) << key;
    }
}

TEST(MiBeacon, PlainAdvertsGiveTheirModelAndValues) {
    struct Case {
        const char* data;
        const char* brand;
        const char* model;
        Values values;
    };
    // Frame control, product id, counter, the address least significant byte first, then a
    // capability byte where the frame control says so, and one object.
    const Case cases[] = {
        {"7120 9800 71 aabb668d7cc4 0d 081001 1f", "Xiaomi", "HHCCJCY01", {{"moi", 31}}},
        {"7120 5d01 83 aabb6d8d7cc4 0d 091002 0101", "Xiaomi", "HHCCPOT002", {{"fer", 257}}},
        {"7020 5b04 fc aabb83c8593f 09 041002 1901",
         "Xiaomi",
         "LYWSD02",
         {{"tempc", 28.1}, {"tempf", 82.58}}},
        {"7020 d306 20 aabb114576e7 09 0a1001 00", "Miaomiaoce", "MHO-C303", {{"batt", 0}}},
        {"5120 df02 3e aabb01435748 041002 c400",
         "Honeywell",
         "JQJCY01YM",
         {{"tempc", 19.6}, {"tempf", 67.28}}},
        {"5030 4703 83 aabb10342d58 0d1004 1001 7e02",
         "Qingping",
         "CGG1",
         {{"tempc", 27.2}, {"tempf", 80.96}, {"hum", 63.8}}},
        {"5020 aa01 ca aabbd0a8654c 0d1004 1801 2402",
         "Xiaomi",
         "LYWSDCGQ",
         {{"tempc", 28.0}, {"tempf", 82.4}, {"hum", 54.8}}},
        {"5020 df02 01 aabb01435748 101002 1000", "Honeywell", "JQJCY01YM", {{"for", 0.16}}},
        {"5020 8b09 01 aabb01435748 191001 00", "Xiaomi", "MCCGQ02HL", {{"open", 1}}},
        {"5020 8b09 01 aabb01435748 191001 01", "Xiaomi", "MCCGQ02HL", {{"open", 0}}},
        {"5020 8b09 01 aabb01435748 191001 03", "Xiaomi", "MCCGQ02HL", {}},
        {"5020 dd03 01 aabb01435748 0f0003 102700",
         "Xiaomi",
         "MUE4094RT",
         {{"motion", 1}, {"lux", 10000}}},
        {"5020 0312 01 aabb01435748 014c04 0000c841",
         "Xiaomi",
         "XMWSDJ04MMC",
         {{"tempc", 25.0}, {"tempf", 77.0}}},
        // An object of the wrong length for its id says nothing.
        {"5020 aa01 ca aabbd0a8654c 041003 180100", "Xiaomi", "LYWSDCGQ", {}},
        // Without the object bit the frame announces the device alone.
        {"1020 5b05 01 aabbd0a8654c", "Xiaomi", "LYWSD03MMC", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const TestAdvert advert(kMiBeacon, c.data, "C4:7C:8D:66:BB:AA");
        SensorReading reading;
        ASSERT_TRUE(DecodeMiBeacon(advert.View(), advert.ServiceData().data(),
                                   advert.ServiceData().size(), nullptr, reading));
        EXPECT_STREQ(reading.brand, c.brand);
        EXPECT_STREQ(reading.model, c.model);
        EXPECT_FALSE(reading.encrypted);
        ExpectNear(ValuesOf(reading), c.values);
        ExpectPrefixesGiveNoWrongValue(advert, DecodeMiBeacon, nullptr);
    }
}

TEST(MiBeacon, AnUnknownProductIsNotClaimed) {
    const TestAdvert advert(kMiBeacon, "5020 3412 01 aabbd0a8654c 041002 1801",
                            "4C:65:A8:D0:BB:AA");
    SensorReading reading;
    EXPECT_FALSE(DecodeMiBeacon(advert.View(), advert.ServiceData().data(),
                                advert.ServiceData().size(), nullptr, reading));
    EXPECT_FALSE(reading.Recognised());
    EXPECT_TRUE(reading.values.empty());
}

// Version 5 adverts of a LYWSD03MMC at A4:C1:38:12:34:56, encrypted with AES-CCM under a
// bind key made for these tests, as the MiBeacon notes describe: the nonce is the address
// as sent, product id, counter and the 3-byte counter extension; the associated data 0x11.
const char kAddress[] = "A4:C1:38:12:34:56";
const char kKeys[] = "A4:C1:38:12:34:56 8a2b5e3c77d14f0e9b6a1c2d3e4f5061\n";
// With the address in the frame: temperature 23.0 °C.
const char kWithAddress[] = "5858 5b05 50 56341238c1a4 23fb052987 010203 a039b3be";
// Without it (the nonce takes the advertiser's): battery 100 %.
const char kWithoutAddress[] = "4858 5b05 51 dbebd270 010203 93345074";

TEST(MiBeacon, EncryptedVersion5AdvertsDecryptWithTheirKey) {
    const SensorKeys keys = KeysOf(kKeys);
    struct Case {
        const char* data;
        Values values;
    };
    const Case cases[] = {
        {kWithAddress, {{"tempc", 23.0}, {"tempf", 73.4}}},
        {kWithoutAddress, {{"batt", 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const TestAdvert advert(kMiBeacon, c.data, kAddress);
        SensorReading reading;
        ASSERT_TRUE(DecodeMiBeacon(advert.View(), advert.ServiceData().data(),
                                   advert.ServiceData().size(), &keys, reading));
        EXPECT_FALSE(reading.encrypted);
        EXPECT_FALSE(reading.wrongKey);
        EXPECT_STREQ(reading.model, "LYWSD03MMC");
        ExpectNear(ValuesOf(reading), c.values);
        ExpectPrefixesGiveNoWrongValue(advert, DecodeMiBeacon, &keys);
    }
}

TEST(MiBeacon, WithoutTheRightKeyAnEncryptedAdvertGivesNoValue) {
    struct Case {
        const char* what;
        const char* data;
        const char* keys;  // nullptr: no keys at all
        bool wrongKey;
    };
    const Case cases[] = {
        {"no keys", kWithAddress, nullptr, false},
        {"a key for another address", kWithAddress,
         "A4:C1:38:12:34:57 8a2b5e3c77d14f0e9b6a1c2d3e4f5061", false},
        {"another key", kWithAddress, "A4:C1:38:12:34:56 8a2b5e3c77d14f0e9b6a1c2d3e4f5060", true},
        {"a changed counter extension", "5858 5b05 50 56341238c1a4 23fb052987 010204 a039b3be",
         kKeys, true},
        {"another frame counter", "5858 5b05 51 56341238c1a4 23fb052987 010203 a039b3be", kKeys,
         true},
        {"a version 3 advert, whose scheme is not read",
         "5838 5b05 50 56341238c1a4 23fb052987 010203 a039b3be", kKeys, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestAdvert advert(kMiBeacon, c.data, kAddress);
        SensorKeys keys;
        if (c.keys)
            keys = KeysOf(c.keys);
        SensorReading reading;
        ASSERT_TRUE(DecodeMiBeacon(advert.View(), advert.ServiceData().data(),
                                   advert.ServiceData().size(), c.keys ? &keys : nullptr, reading));
        EXPECT_TRUE(reading.encrypted);
        EXPECT_EQ(reading.wrongKey, c.wrongKey);
        EXPECT_STREQ(reading.brand, "Xiaomi");
        EXPECT_STREQ(reading.model, "LYWSD03MMC");
        EXPECT_TRUE(reading.values.empty());
    }
}

TEST(MiBeacon, AModelSoldUnderTwoProductIdsIsKnownByBoth) {
    for (const char* data : {"1020 e416 01 aabbd0a8654c", "1020 4225 01 aabbd0a8654c"}) {
        const TestAdvert advert(kMiBeacon, data, "4C:65:A8:D0:BB:AA");
        SensorReading reading;
        ASSERT_TRUE(DecodeMiBeacon(advert.View(), advert.ServiceData().data(),
                                   advert.ServiceData().size(), nullptr, reading));
        EXPECT_STREQ(reading.model, "LYWSD02MMC");
    }
}

}  // namespace
}  // namespace quorrel
