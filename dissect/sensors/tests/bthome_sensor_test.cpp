// SPDX-License-Identifier: GPL-3.0-or-later
// BTHome v2 adverts as readings: plain ones, Shelly's BLU devices, and the encrypted example
// of bthome.io's encryption page with its published key.
#include <gtest/gtest.h>

#include <map>

#include "dissect/sensors/tests/sensor_test_adverts.h"

namespace quorrel {
namespace {

constexpr uint16_t kBthome = 0xFCD2;

// bthome.io/encryption: temperature 25.06 °C and humidity 50.55 % from 54:48:E6:8F:80:A5,
// counter 0x00112233, encrypted under the page's example key.
const char kExampleAddress[] = "54:48:E6:8F:80:A5";
const char kExampleData[] = "41 a47266c95f73 00112233 78237214";
const char kExampleKey[] = "54:48:E6:8F:80:A5 231d39c1d7cc1ab1aee224cd096db932\n";

using Values = std::map<std::string, double>;

void ExpectValues(const SensorReading& reading, const Values& expected) {
    Values got;
    for (const SensorValue& value : reading.values)
        got[value.key] = value.number;
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& [key, number] : expected) {
        ASSERT_TRUE(got.count(key)) << key;
        EXPECT_NEAR(got[key], number, 1e-9) << key;
    }
}

TEST(BthomeSensor, PlainAdvertsGiveTheirValuesUnderTheGatewayKeys) {
    struct Case {
        const char* what;
        const char* data;
        const char* name;
        const char* brand;
        const char* model;
        Values values;
    };
    const Case cases[] = {
        {"temperature and humidity",
         "40 02ca09 03bf13",
         "",
         "BTHome",
         "BTHome v2",
         {{"tempc", 25.06}, {"tempf", 77.108}, {"hum", 50.55}}},
        {"door/window: packet id, battery, illuminance, window open, rotation",
         "44 000f 0164 05000000 2d01 3f0000",
         "SBDW-002C",
         "Shelly",
         "BLU Door/Window",
         {{"batt", 100}, {"lux", 0}, {"open", 1}}},
        {"button pressed twice",
         "44 0001 0164 3a02",
         "SBBT-002C",
         "Shelly",
         "BLU Button1",
         {{"batt", 100}, {"button", 2}}},
        {"button event 'none' is no value",
         "44 0001 0164 3a00",
         "SBBT-002C",
         "Shelly",
         "BLU Button1",
         {{"batt", 100}}},
        {"motion with illuminance",
         "44 0002 0164 05102700 2101",
         "SBMO-003Z",
         "Shelly",
         "BLU Motion",
         {{"batt", 100}, {"lux", 100}, {"motion", 1}}},
        {"H&T: one-byte humidity, 0.1 °C temperature",
         "44 0003 0164 2e37 45fa00",
         "SBHT-003C",
         "Shelly",
         "BLU H&T",
         {{"batt", 100}, {"hum", 55}, {"tempc", 25}, {"tempf", 77}}},
        {"a second temperature is not a second tempc",
         "40 02ca09 02d007",
         "",
         "BTHome",
         "BTHome v2",
         {{"tempc", 25.06}, {"tempf", 77.108}}},
        {"an unknown object ends the walk",
         "40 02ca09 fe01 03bf13",
         "",
         "BTHome",
         "BTHome v2",
         {{"tempc", 25.06}, {"tempf", 77.108}}},
        {"text and raw objects are read past",
         "40 530348 6921 5402abcd 0155",
         "",
         "BTHome",
         "BTHome v2",
         {{"batt", 85}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestAdvert advert(kBthome, c.data, "11:22:33:44:55:66", c.name);
        SensorReading reading;
        ASSERT_TRUE(DecodeBthomeSensor(advert.View(), advert.ServiceData().data(),
                                       advert.ServiceData().size(), nullptr, reading));
        EXPECT_STREQ(reading.brand, c.brand);
        EXPECT_STREQ(reading.model, c.model);
        EXPECT_FALSE(reading.encrypted);
        ExpectValues(reading, c.values);
        ExpectPrefixesGiveNoWrongValue(advert, DecodeBthomeSensor, nullptr);
    }
}

TEST(BthomeSensor, AnImpossibleHumidityIsSetAsideWithItsReason) {
    const TestAdvert advert(kBthome, "40 0350c3 0164", "11:22:33:44:55:66");
    SensorReading reading;
    DecodeBthomeSensor(advert.View(), advert.ServiceData().data(), advert.ServiceData().size(),
                       nullptr, reading);
    ExpectValues(reading, {{"batt", 100}});
    ASSERT_EQ(reading.dropped.size(), 1u);
    EXPECT_EQ(reading.dropped[0], "hum 500.00 % is outside 0..100 %");
}

TEST(BthomeSensor, OtherVersionsAreNotClaimed) {
    for (const char* data : {"", "00 02ca09", "60 02ca09", "20"}) {
        const TestAdvert advert(kBthome, data, "11:22:33:44:55:66");
        SensorReading reading;
        reading.model = "left over";
        EXPECT_FALSE(DecodeBthomeSensor(advert.View(), advert.ServiceData().data(),
                                        advert.ServiceData().size(), nullptr, reading))
            << data;
        EXPECT_FALSE(reading.Recognised()) << data;
    }
}

TEST(BthomeSensor, ThePublishedEncryptedExampleDecryptsWithItsKey) {
    const TestAdvert advert(kBthome, kExampleData, kExampleAddress);
    const SensorKeys keys = KeysOf(kExampleKey);
    SensorReading reading;
    ASSERT_TRUE(DecodeBthomeSensor(advert.View(), advert.ServiceData().data(),
                                   advert.ServiceData().size(), &keys, reading));
    EXPECT_FALSE(reading.encrypted);
    EXPECT_FALSE(reading.wrongKey);
    EXPECT_STREQ(reading.model, "BTHome v2");
    ExpectValues(reading, {{"tempc", 25.06}, {"tempf", 77.108}, {"hum", 50.55}});
    ExpectPrefixesGiveNoWrongValue(advert, DecodeBthomeSensor, &keys);
}

TEST(BthomeSensor, WithoutTheRightKeyAnEncryptedAdvertGivesNoValue) {
    struct Case {
        const char* what;
        const char* address;
        const char* data;
        const char* keys;  // nullptr: no keys at all
        bool wrongKey;
    };
    const Case cases[] = {
        {"no keys", kExampleAddress, kExampleData, nullptr, false},
        {"a key for another address only", kExampleAddress, kExampleData,
         "54:48:E6:8F:80:A6 231d39c1d7cc1ab1aee224cd096db932", false},
        {"another key", kExampleAddress, kExampleData,
         "54:48:E6:8F:80:A5 231d39c1d7cc1ab1aee224cd096db933", true},
        {"the right key, a changed byte", kExampleAddress, "41 a47266c95f74 00112233 78237214",
         kExampleKey, true},
        {"the right key, another counter", kExampleAddress, "41 a47266c95f73 00112234 78237214",
         kExampleKey, true},
        {"the right key, another sender", "54:48:E6:8F:80:A4", kExampleData,
         "54:48:E6:8F:80:A4 231d39c1d7cc1ab1aee224cd096db932", true},
        {"the right key, nothing encrypted", kExampleAddress, "41 00112233 78237214", kExampleKey,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestAdvert advert(kBthome, c.data, c.address, "SBHT-003C");
        SensorKeys keys;
        if (c.keys)
            keys = KeysOf(c.keys);
        SensorReading reading;
        ASSERT_TRUE(DecodeBthomeSensor(advert.View(), advert.ServiceData().data(),
                                       advert.ServiceData().size(), c.keys ? &keys : nullptr,
                                       reading));
        EXPECT_TRUE(reading.encrypted);
        EXPECT_EQ(reading.wrongKey, c.wrongKey);
        EXPECT_STREQ(reading.brand, "Shelly");
        EXPECT_STREQ(reading.model, "BLU H&T");
        EXPECT_TRUE(reading.values.empty());
    }
}

}  // namespace
}  // namespace quorrel
