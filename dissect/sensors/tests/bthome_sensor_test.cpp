// SPDX-License-Identifier: GPL-3.0-or-later
// BTHome v2 adverts as readings: plain ones, Shelly's BLU devices, and the encrypted example
// of bthome.io's encryption page with its published key.
#include <gtest/gtest.h>

#include <map>

#include "dissect/sensors/tests/sensor_test_adverts.h"

namespace quorrel {
namespace {

// These tests feed hand-written BTHome service data to DecodeBthomeSensor and compare the
// SensorReading it fills. A test builds a TestAdvert from a UUID, hex text, an address and
// sometimes a local name, decodes it with keys or nullptr, then checks the values by key through
// ExpectValues. The tables cover plain objects, numbered buttons, out-of-range values, other
// versions and encryption. No state passes from one advert to the next, since each one gets its
// own SensorReading.
constexpr uint16_t kBthome = 0xFCD2;

// bthome.io/encryption: temperature 25.06 °C and humidity 50.55 % from 54:48:E6:8F:80:A5,
// counter 0x00112233, encrypted under the page's example key.
const char kExampleAddress[] = "54:48:E6:8F:80:A5";
// Spaces part the fields for the reader: one header byte, six encrypted bytes, the four counter
// bytes and a four-byte check tag. The six bytes hold two three-byte objects, as in the plain
// 02ca09 03bf13 that gives the same temperature and humidity.
const char kExampleData[] = "41 a47266c95f73 00112233 78237214";
const char kExampleKey[] = "54:48:E6:8F:80:A5 231d39c1d7cc1ab1aee224cd096db932\n";

using Values = std::map<std::string, double>;

// Compares keys and numbers without regard to order. The map keeps the last number of a repeated
// key, so a second tempc of 20.00 would replace 25.06 and fail on the number, not on the count. A
// failed ASSERT leaves only this helper; the calling test goes on.
void ExpectValues(const SensorReading& reading, const Values& expected) {
    Values got;
    for (const SensorValue& value : reading.values)
        got[value.key] = value.number;
    // Equal sizes, together with the presence check on every expected key, mean that an unexpected
    // extra value fails too.
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& [key, number] : expected) {
        // This has to come before got[key], which would insert a missing key as 0 and so agree
        // with an expected 0.
        ASSERT_TRUE(got.count(key)) << key;
        // Scaled readings such as 2506 * 0.01 have no exact binary form, hence a tolerance instead
        // of equality.
        EXPECT_NEAR(got[key], number, 1e-9) << key;
    }
}

TEST(BthomeSensor, PlainAdvertsGiveTheirValuesUnderTheGatewayKeys) {
    struct Case {
        const char* what;
        const char* data;
        // The local name in the advert decides brand and model here: with an empty one the reading
        // falls back to the generic BTHome pair.
        const char* name;
        const char* brand;
        const char* model;
        Values values;
    };
    // Multi-byte numbers are little-endian: 02ca09 is object 02 with 0x09ca = 2506, so 25.06 °C,
    // and 25.06 * 1.8 + 32 gives the tempf of 77.108. In the second-temperature row 02d007 would
    // be 20.00, but the first one stands. Object fe has no known length, so the humidity behind it
    // can't be found, while 53 and 54 carry a length byte that lets the walk reach battery 0x55 =
    // 85.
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
         {{"packet", 15}, {"batt", 100}, {"lux", 0}, {"open", 1}, {"rot", 0}}},
        {"button pressed twice",
         "44 0001 0164 3a02",
         "SBBT-002C",
         "Shelly",
         "BLU Button1",
         {{"packet", 1}, {"batt", 100}, {"button", 2}}},
        {"button event 'none' is no value",
         "44 0001 0164 3a00",
         "SBBT-002C",
         "Shelly",
         "BLU Button1",
         {{"packet", 1}, {"batt", 100}}},
        {"motion with illuminance",
         "44 0002 0164 05102700 2101",
         "SBMO-003Z",
         "Shelly",
         "BLU Motion",
         {{"packet", 2}, {"batt", 100}, {"lux", 100}, {"motion", 1}}},
        {"H&T: one-byte humidity, 0.1 °C temperature",
         "44 0003 0164 2e37 45fa00",
         "SBHT-003C",
         "Shelly",
         "BLU H&T",
         {{"packet", 3}, {"batt", 100}, {"hum", 55}, {"tempc", 25}, {"tempf", 77}}},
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
        // A false return ends the whole test at this row, because the checks below mean nothing
        // for an advert that was not claimed.
        ASSERT_TRUE(DecodeBthomeSensor(advert.View(), advert.ServiceData().data(),
                                       advert.ServiceData().size(), nullptr, reading));
        EXPECT_STREQ(reading.brand, c.brand);
        EXPECT_STREQ(reading.model, c.model);
        EXPECT_FALSE(reading.encrypted);
        ExpectValues(reading, c.values);
        ExpectPrefixesGiveNoWrongValue(advert, DecodeBthomeSensor, nullptr);
    }
}

// Every object of the format, with the example bthome.io gives for it and the value it
// gives (the binary sensors without an example of their own are one built advert).
TEST(BthomeSensor, EveryObjectGivesItsValue) {
    struct Case {
        const char* data;
        Values values;
    };
    // Several object ids share one key (11, 1a and 2d all give open; 02, 45, 57 and 58 all give
    // tempc), so they sit in separate rows where one can't hide another. Signed objects need sign
    // extension: 57ea is 0xea = 234 - 256 = -22, and 58ea scales the same byte by 0.35 to -7.7.
    // The rows 3effffffff and 5b00000080 reach the unsigned and signed 32-bit limits. A dimmer
    // event of 0, as in 3c0000, gives neither dimmer nor steps.
    const Case cases[] = {
        {"40 0009 015d 025d09 03b718",
         {{"packet", 9}, {"batt", 93}, {"tempc", 23.97}, {"tempf", 75.146}, {"hum", 63.27}}},
        {"40 04138a01", {{"pres", 1008.83}}},
        {"40 05138a14", {{"lux", 13460.67}}},
        {"40 065e1f", {{"weight", 80.3}}},
        {"40 073e1d", {{"weight", 74.86}}},
        {"40 08ca06", {{"tempc2_dp", 17.38}, {"tempf2_dp", 63.284}}},
        {"40 0960", {{"counter", 96}}},
        {"40 0a138a14", {{"energy", 1346.067}}},
        {"40 0b021b00", {{"power", 69.14}}},
        {"40 0c020c", {{"volt", 3.074}}},
        {"40 0d120c 0e021c", {{"pm25", 3090}, {"pm10", 7170}}},
        {"40 0f01", {{"generic_boolean", 1}}},
        {"40 1001", {{"on", 1}}},
        {"40 1100", {{"open", 0}}},
        {"40 12e204", {{"co2", 1250}}},
        {"40 133301", {{"tvoc", 307}}},
        {"40 14020c", {{"moi", 30.74}}},
        {"40 1501 1601 1700 1801 1901 1a00 1b01 1c01 1d00 1e01 1f01 2001 2101 2200 2301 2401"
         " 2501 2600 2701 2801 2901 2a01 2b01 2c01",
         {{"lowbatt", 1},     {"battery_charging", 1}, {"carbon_monoxide", 0},
          {"cold", 1},        {"connectivity", 1},     {"open", 0},
          {"garage_door", 1}, {"gas_detected", 1},     {"heat", 0},
          {"light", 1},       {"unlocked", 1},         {"moisture", 1},
          {"motion", 1},      {"moving", 0},           {"occupancy", 1},
          {"plug", 1},        {"presence", 1},         {"problem", 0},
          {"running", 1},     {"safety", 1},           {"smoke", 1},
          {"sound", 1},       {"tamper", 1},           {"vibration", 1}}},
        {"40 2d01", {{"open", 1}}},
        {"40 2e23 2f17", {{"hum", 35}, {"moi", 23}}},
        {"40 3a04", {{"button", 4}}},
        {"40 3a80", {{"button", 128}}},
        {"40 3c0103", {{"dimmer", 1}, {"steps", 3}}},
        {"40 3c0000", {}},
        {"40 3d0904", {{"counter", 1033}}},
        {"40 3effffffff", {{"counter", 4294967295.0}}},
        {"40 3f020c", {{"rot", 307.4}}},
        {"40 400c00", {{"distance_mm", 12}}},
        {"40 414e00", {{"distance_m", 7.8}}},
        {"40 424e3400", {{"duration", 13.39}}},
        {"40 434e34", {{"current", 13.39}}},
        {"40 444e34", {{"speed", 133.9}}},
        {"40 451101", {{"tempc", 27.3}, {"tempf", 81.14}}},
        {"40 4632", {{"uvi", 5}}},
        {"40 478756", {{"volume", 2215.1}}},
        {"40 48dc87", {{"volume", 34780}}},
        {"40 49dc87", {{"volume_flow_rate", 34.78}}},
        {"40 4a020c", {{"volt", 307.4}}},
        {"40 4b138a14", {{"gas", 1346.067}}},
        {"40 4c41018a01", {{"gas", 25821.505}}},
        {"40 4d12138a14", {{"energy", 344593.17}}},
        {"40 4e87562a01", {{"volume", 19551.879}}},
        {"40 4f87562a01", {{"water", 19551.879}}},
        {"44 505d396164", {{"timestamp", 1684093277}}},
        {"44 518756", {{"acceleration", 22.151}}},
        {"44 528756", {{"gyroscope", 22.151}}},
        {"44 530c48656c6c6f20576f726c6421 0164", {{"batt", 100}}},
        {"40 5587562a01", {{"volume_storage", 19551.879}}},
        {"40 56e803", {{"fer", 1000}}},
        {"40 57ea", {{"tempc", -22}, {"tempf", -7.6}}},
        {"40 58ea", {{"tempc", -7.7}, {"tempf", 18.14}}},
        {"40 59ea", {{"counter", -22}}},
        {"40 5aeaea", {{"counter", -5398}}},
        {"40 5bea0234ea", {{"counter", -365690134}}},
        {"40 5b00000080", {{"counter", -2147483648.0}}},
        {"40 5c02fbffff", {{"power", -12.78}}},
        {"40 5d02ea", {{"current", -5.63}}},
        {"40 5e3f75 5f11d5", {{"direction", 300.15}, {"precipitation", 5454.5}}},
        {"40 6001", {{"channel", 1}}},
        {"40 61ac0d", {{"rotational_speed", 3500}}},
        {"40 624099dfff", {{"speed", -2.123456}}},
        {"40 630057d0ff", {{"acceleration", -3.123456}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const TestAdvert advert(kBthome, c.data, "11:22:33:44:55:66");
        SensorReading reading;
        ASSERT_TRUE(DecodeBthomeSensor(advert.View(), advert.ServiceData().data(),
                                       advert.ServiceData().size(), nullptr, reading));
        ExpectValues(reading, c.values);
        // Tells a value that was set aside as out of range from one that is rightly absent, as in
        // the 3c0000 row, where the expected map is empty.
        EXPECT_TRUE(reading.dropped.empty());
        ExpectPrefixesGiveNoWrongValue(advert, DecodeBthomeSensor, nullptr);
    }
}

// A device with several buttons (Shelly's BLU RC Button 4, bthome.io's three-button
// example) sends one button object each: each is numbered, a button not pressed giving 0.
TEST(BthomeSensor, SeveralButtonsAreNumbered) {
    struct Case {
        const char* data;
        const char* name;
        const char* model;
        Values values;
    };
    // Numbers follow the order of the 3a objects, starting at 1. A lone 3a gives plain "button"
    // and nothing for event 0, but among several the 0 is kept, so the second row yields button1 =
    // 1 and three zeros. The last two rows have the same layout and differ in model only through
    // the local name.
    const Case cases[] = {
        {"40 3a00 3a01 3a03", "", "BTHome v2", {{"button1", 0}, {"button2", 1}, {"button3", 3}}},
        {"44 001d 0164 3a01 3a00 3a00 3a00",
         "SBBT-EUEEFF",
         "BLU Wall Switch 4",
         {{"packet", 29},
          {"batt", 100},
          {"button1", 1},
          {"button2", 0},
          {"button3", 0},
          {"button4", 0}}},
        {"44 0020 0164 3a00 3a00 3a00 3a04",
         "SBBT-USEEFF",
         "BLU RC Button 4",
         {{"packet", 32},
          {"batt", 100},
          {"button1", 0},
          {"button2", 0},
          {"button3", 0},
          {"button4", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const TestAdvert advert(kBthome, c.data, "11:22:33:44:55:66", c.name);
        SensorReading reading;
        ASSERT_TRUE(DecodeBthomeSensor(advert.View(), advert.ServiceData().data(),
                                       advert.ServiceData().size(), nullptr, reading));
        EXPECT_STREQ(reading.model, c.model);
        ExpectValues(reading, c.values);
    }
}

TEST(BthomeSensor, AnImpossibleHumidityIsSetAsideWithItsReason) {
    // 0350c3 is 0xc350 = 50000, so 500.00 %. The battery object comes after it to show that a
    // value set aside does not end the walk.
    const TestAdvert advert(kBthome, "40 0350c3 0164", "11:22:33:44:55:66");
    SensorReading reading;
    DecodeBthomeSensor(advert.View(), advert.ServiceData().data(), advert.ServiceData().size(),
                       nullptr, reading);
    ExpectValues(reading, {{"batt", 100}});
    // Stops here if the list is empty, since the next line indexes it.
    ASSERT_EQ(reading.dropped.size(), 1u);
    EXPECT_EQ(reading.dropped[0], "hum 500.00 % is outside 0..100 %");
}

TEST(BthomeSensor, OtherVersionsAreNotClaimed) {
    // The version is in the top three bits of the first byte: 0x40 >> 5 is 2, whereas 00, 20 and
    // 60 give 0, 1 and 3. The empty string has no first byte at all, and the decoder must cope
    // with size 0.
    for (const char* data : {"", "00 02ca09", "60 02ca09", "20"}) {
        const TestAdvert advert(kBthome, data, "11:22:33:44:55:66");
        SensorReading reading;
        // A stale model shows that a refused advert also clears what the caller's reading held
        // before; otherwise an old device could seem recognised.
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
    // The flag describes the result, not the transmission: after a successful decryption it is
    // false, although the header byte 41 marks the advert as encrypted.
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
        // True only where a key for the sender's address was found and the check tag did not
        // match; having no key for that address leaves it false.
        bool wrongKey;
    };
    // Rows change one thing against the published example: the last key digit, one encrypted byte,
    // the counter or the address. The other-sender row files the key under the new address so that
    // it is found, and still fails because the address takes part in the decryption. The last row
    // has only eight bytes after the header, the counter and tag, so there is nothing to try the
    // key on and wrongKey stays false.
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
        // The name is sent in the clear, so brand and model can be expected even where the values
        // can't be read.
        const TestAdvert advert(kBthome, c.data, c.address, "SBHT-003C");
        SensorKeys keys;
        if (c.keys)
            keys = KeysOf(c.keys);
        SensorReading reading;
        // The advert is still claimed when it can't be decrypted; the caller learns of that from
        // the flags, not from the return value. A row without keys passes nullptr, not an empty
        // SensorKeys.
        ASSERT_TRUE(DecodeBthomeSensor(advert.View(), advert.ServiceData().data(),
                                       advert.ServiceData().size(), c.keys ? &keys : nullptr,
                                       reading));
        EXPECT_TRUE(reading.encrypted);
        EXPECT_EQ(reading.wrongKey, c.wrongKey);
        EXPECT_STREQ(reading.brand, "Shelly");
        EXPECT_STREQ(reading.model, "BLU H&T");
        // Bytes from a failed decryption must not surface as readings, even if they would parse as
        // objects.
        EXPECT_TRUE(reading.values.empty());
    }
}

}  // namespace
}  // namespace quorrel
