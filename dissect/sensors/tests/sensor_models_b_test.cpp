// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor decoders over the meat thermometers, air monitors and tank, door, clock and
// room sensors of Govee, Inkbird, SensorPush, Mopeka, Qingping and ThermoBeacon: one real
// advert per model from the open decoders' published tests, with the values those give,
// and the readings below freezing, at the ends of a range and past it. docs/sensors.md
// names the sources and the few adverts built from a real one by changing a byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decode/testing/hex_bytes.h"
#include "dissect/ad_dissector.h"
#include "dissect/sensors/sensor_reading.h"
#include "dissect/sensors/tests/sensor_test_adverts.h"

namespace quorrel {
namespace {

// Feeds adverts to the sensor decoders and compares the brand, model and values that come out,
// then turns to cut and altered adverts, which must give nothing wrong. One table drives two
// tests: the parameterised one holds each whole advert against its expected text, and the
// truncation one holds each cut against the decoding of the whole. The later tests bring their own
// data: one swaps the hardware byte of a Mopeka advert, one lists near misses, and one hands
// MiBeacon service data straight to its decoder, with a key where the frame is encrypted.
struct SensorCase {
    // Part of the test's name, so unique and without spaces. The truncation test also looks for
    // the prefix ThermoBeaconMaxMin, so those names cannot be changed freely.
    const char* name;
    const char* advert;  // the advertising data in hex
    const char* brand;
    // One layout may serve several models: Inkbird's 18 bytes need the name sent beside them, and
    // Mopeka's sensors an identifier byte.
    const char* model;
    // Empty when the model is known but gives no value: in GoveeH5185NoProbes ffff stands in the
    // place of each temperature, which means no reading.
    const char* values;
    const char* dropped;  // the reasons, joined by "; "
};

class MoreSensorVectors : public testing::TestWithParam<SensorCase> {};

// The structure with the sensor's data has to be the last of its advert, because the truncation
// test cuts the last one. Govee's temperatures here are big-endian hundredths: 0834 is 2100, so
// 21.00 °C, fe0c is -500, so -5.00, and 7594 is 30100, refused because 301.00 is past 300.
// ThermoBeacon's are little-endian sixteenths: 26 01 is 294, so 18.375, printed as 18.38, while
// tempf=65.075 comes from the unrounded number.
const SensorCase kCases[] = {
    {"GoveeH5181", "11ff8a38d801000101e4018608981d100000", "Govee", "H5181",
     "tempc1=22.00 tempf1=71.600 tempc1_alarm=74.40 tempf1_alarm=165.920", ""},
    {"GoveeH5181Unplugged", "11ff42eaba01000101640006ffff1ce80000", "Govee", "H5181",
     "tempc1_alarm=74.00 tempf1_alarm=165.200", ""},
    {"GoveeH5182", "14ff30276301000101e40101ffff120301ffff0000", "Govee", "H5182",
     "tempc1_alarm=46.11 tempf1_alarm=114.998 tempc2_alarm=0.00 tempf2_alarm=32.000", ""},
    {"GoveeH5183", "11ffdd67ef01000101e401800834ffff0000", "Govee", "H5183",
     "tempc1=21.00 tempf1=69.800", ""},
    {"GoveeH5183ByName", "0d09475648353138335f32454338 11ff3412ef01000101e401800834ffff0000",
     "Govee", "H5183", "tempc1=21.00 tempf1=69.800", ""},
    {"GoveeH5183BelowFreezing", "11ffdd67ef01000101e40180fe0cffff0000", "Govee", "H5183",
     "tempc1=-5.00 tempf1=23.000", ""},
    {"GoveeH5183PastItsRange", "11ffdd67ef01000101e401807594ffff0000", "Govee", "H5183", "",
     "tempc1 301.00 °C is outside -100..300 °C"},
    {"GoveeH5184Probes12", "14ff361b2001000101e401860c1cffff860af0ffff", "Govee", "H5184",
     "tempc1=31.00 tempf1=87.800 tempc2=28.00 tempf2=82.400", ""},
    {"GoveeH5184Probes34", "14ff361b2001000101e402860bb8ffff860b54ffff", "Govee", "H5184",
     "tempc3=30.00 tempf3=86.000 tempc4=29.00 tempf4=84.200", ""},
    {"GoveeH5184UnknownPair", "14ff361b2001000101e4ff860c1cffff860af0ffff", "Govee", "H5184", "",
     ""},
    {"GoveeH5185", "17ff324a8701000101e4c1660834ffffffff0834ffffffff", "Govee", "H5185",
     "tempc1=21.00 tempf1=69.800 tempc2=21.00 tempf2=69.800", ""},
    {"GoveeH5185NoProbes", "17ff324c1701000101d70166ffffffffffffffffffffffff", "Govee", "H5185", "",
     ""},
    {"GoveeH5191", "17ff63ac83010001014c5d040fa01324ffff0af0ffffffff", "Govee", "H5191",
     "tempc1=40.00 tempf1=104.000 tempc1_alarm=49.00 tempf1_alarm=120.200 tempc=28.00 tempf=82.400",
     ""},
    {"GoveeH5198Probes34", "17ff22306c01000101a4c20f0e10ffffffff08fcffffffff", "Govee", "H5198",
     "tempc3=36.00 tempf3=96.800 tempc4=23.00 tempf4=73.400", ""},
    {"GoveeH5198Probes12", "17ff22306c01000101a3c10f0bb8ffffffff0960ffffffff", "Govee", "H5198",
     "tempc1=30.00 tempf1=86.000 tempc2=24.00 tempf2=75.200", ""},
    {"GoveeH5198UnknownPair", "17ff22306c01000101a3d40f0bb8ffffffff0960ffffffff", "Govee", "H5198",
     "", ""},
    {"InkbirdIth21b", "09094954482d32312d42 13ff492407110098d80013026401900400000000", "Inkbird",
     "ITH-21-B", "tempc=21.6 tempf=70.88 hum=53.1 batt=100", ""},
    {"InkbirdIth13b", "09094954482d31332d42 13ff49241223052f0e0110026400000000000000", "Inkbird",
     "ITH-13-B", "tempc=27.0 tempf=80.60 hum=52.8 batt=100", ""},
    {"InkbirdIth11bBelowFreezing", "09094954482d31312d42 13ff49240812005efeff48036400640800000000",
     "Inkbird", "ITH-11-B", "tempc=-0.2 tempf=31.64 hum=84.0 batt=100", ""},
    {"InkbirdIth11bCorruptHumidity",
     "09094954482d31312d42 13ff49240812005e0000ffff6400640800000000", "Inkbird", "ITH-11-B",
     "tempc=0.0 tempf=32.00 batt=100", "hum 6553.5 % is outside 0..100 %"},
    {"InkbirdIbsP02b",
     "020106 0302f0ff 09094942532d50303242 13ff492411180065760100005f00000100000000", "Inkbird",
     "IBS-P02B", "tempc=37.4 tempf=99.32 batt=95", ""},
    {"InkbirdIbsP02bNoHumidity", "09094942532d50303242 13ff492411180065d00000005a00800000000000",
     "Inkbird", "IBS-P02B", "tempc=20.8 tempf=69.44 batt=90", ""},
    {"InkbirdIbt4xsBelowFreezing", "13ff0000000030e2837db502cefffa000401fa00", "Inkbird", "IBT-4XS",
     "tempc=-5.0 tempf=23.00 tempc2=25.0 tempf2=77.00 tempc3=26.0 tempf3=78.80 tempc4=25.0 "
     "tempf4=77.00",
     ""},
    {"InkbirdIamT2Celsius", "0b09496e6b4049414d2d5432 12ff5432006200a13e29bed4011a0227026791",
     "Inkbird", "IAM-T2", "tempc=28.2 tempf=82.76 hum=55.1 co2=615", ""},
    {"InkbirdIamT2Fahrenheit", "0b09496e6b4049414d2d5432 12ff5432006200a13e29bed6033c01c9024091",
     "Inkbird", "IAM-T2", "tempc=28.2 tempf=82.80 hum=45.7 co2=576", ""},
    {"InkbirdIamT2BelowFreezingCelsius",
     "0b09496e6b4049414d2d5432 12ff5432006200a13e29bed4ffce01ee025391", "Inkbird", "IAM-T2",
     "tempc=-5.0 tempf=23.00 hum=49.4 co2=595", ""},
    {"InkbirdIamT2BelowFreezingFahrenheit",
     "0b09496e6b4049414d2d5432 12ff5432006200a13e29bed6ffd801ee025391", "Inkbird", "IAM-T2",
     "tempc=-20.0 tempf=-4.00 hum=49.4 co2=595", ""},
    {"SensorPushHtw", "150953656e736f72507573682048542e772030434131 06ff049ac9a546", "SensorPush",
     "HT.w", "tempc=20.53 tempf=68.954 hum=44.90", ""},
    {"SensorPushHtwLowest", "150953656e736f72507573682048542e772030434131 06ff0400000000",
     "SensorPush", "HT.w", "tempc=-40.00 tempf=-40.000 hum=0.00", ""},
    {"SensorPushHtpxw", "170953656e736f7250757368204854502e78772045454646 08ff005e365b3abbb6",
     "SensorPush", "HTP.xw", "tempc=22.30 tempf=72.145 hum=52.81 pres=997.59", ""},
    {"SensorPushTcx", "150953656e736f72507573682054432e782045454646 06ff08f90d0000", "SensorPush",
     "TC.x", "tempc=23.56 tempf=74.412", ""},
    {"SensorPushTcxHot", "150953656e736f72507573682054432e782045454646 06ff08f90d0300",
     "SensorPush", "TC.x", "tempc=311.19 tempf=592.138", ""},
    {"MopekaProPlus", "0dff5900087043b6c3e0f509fae3", "Mopeka", "Pro Plus",
     "tempc=27 tempf=80.6 volt=3.500 quality=3 sync=false accx=-6 accy=-29 batt=100 lvl_cm=34.2 "
     "lvl_in=13.46",
     ""},
    {"MopekaProPlusNoEcho", "0dff59000872460030e0f509f0d8", "Mopeka", "Pro Plus",
     "tempc=30 tempf=86.0 volt=3.562 quality=0 sync=false accx=-16 accy=-40 batt=100", ""},
    {"MopekaPro200b", "0dff5900125f3178c7cce52ba83f", "Mopeka", "Pro-200B",
     "tempc=9 tempf=48.2 volt=2.969 quality=3 sync=false accx=-88 accy=63 batt=100 lvl_cm=80.7 "
     "lvl_in=31.76",
     ""},
    {"MopekaTd40", "0dff59000a71407dd06a75108020", "Mopeka", "TD40/TD200",
     "tempc=24 tempf=75.2 volt=3.531 quality=3 sync=false accx=-128 accy=32 batt=100 lvl_cm=72.9 "
     "lvl_in=28.72",
     ""},
    {"MopekaTd40LowQuality", "0dff59000a73404e4d6a75107f80", "Mopeka", "TD40/TD200",
     "tempc=24 tempf=75.2 volt=3.594 quality=1 sync=false accx=127 accy=-128 batt=100 lvl_cm=58.9 "
     "lvl_in=23.17",
     ""},
    {"MopekaProCheckH2o", "0dff5900057043b6c3e0f509fae3", "Mopeka", "Pro Check H2O",
     "tempc=27 tempf=80.6 volt=3.500 quality=3 sync=false accx=-6 accy=-29 batt=100 lvl_cm=71.1 "
     "lvl_in=27.99",
     ""},
    {"QingpingCgh1", "1116cdfdc8044d3a40342d580401010f01ef", "Qingping", "CGH1",
     "open=false left_open=false packet=239", ""},
    {"QingpingCgm1", "1416cdfd8a0fd12c63342d58010400011202020128", "Qingping", "CGM1",
     "tempc=25.6 tempf=78.08 hum=53.0 batt=40", ""},
    {"QingpingCgg1", "1416cdfd0816a72514342d580104d800bb01020164", "Qingping", "CGG1",
     "tempc=21.6 tempf=70.88 hum=44.3 batt=100", ""},
    {"QingpingCgg3", "1416cdfd884f3e0687342d580104f100a601020164", "Qingping", "CGG3",
     "tempc=24.1 tempf=75.38 hum=42.2 batt=100", ""},
    {"QingpingCgf1w", "1416cdfd0815012740342d580104de00e901020164", "Qingping", "CGF1W",
     "tempc=22.2 tempf=71.96 hum=48.9 batt=100", ""},
    {"QingpingCgp23w", "1816cdfd8818072240342d5801041801cd0002016107027327", "Qingping", "CGP23W",
     "tempc=28.0 tempf=82.40 hum=20.5 batt=97 pres=1009.9", ""},
    {"QingpingCgc1", "1416cdfd081ef32654342d5801043601cc01020164", "Qingping", "CGC1",
     "tempc=31.0 tempf=87.80 hum=46.0 batt=100", ""},
    {"QingpingCgc1BelowFreezing", "1416cdfd081ef32654342d5801049cffcc01020164", "Qingping", "CGC1",
     "tempc=-10.0 tempf=14.00 hum=46.0 batt=100", ""},
    {"QingpingCgp22c", "1816cdfd88336f6c82342d580104ee003d0102015d13028f02", "Qingping", "CGP22C",
     "tempc=23.8 tempf=74.84 hum=31.7 batt=93 co2=655", ""},
    {"QingpingCgp22cSecondType", "1816cdfd0a5d931d86342d5801041701ce010201641302b302", "Qingping",
     "CGP22C", "tempc=27.9 tempf=82.22 hum=46.2 batt=100 co2=691", ""},
    {"QingpingCgdn1SecondType", "1b16cdfd88246b4dc994c27c0104fd00490212040900090013026102",
     "Qingping", "CGDN1", "tempc=25.3 tempf=77.54 hum=58.5 pm25=9 pm10=9 co2=609", ""},
    {"QingpingCgpr1Motion", "1416cdfd4812cdd560342d580804012d01000f01b7", "Qingping", "CGPR1",
     "motion=true lux=301 packet=183", ""},
    {"XiaomiHhccjcy10", "0c1650fd0e006e0134a428005b", "Xiaomi", "HHCCJCY10",
     "tempc=11.0 tempf=51.80 moi=14 lux=79012 fer=91 batt=40", ""},
    {"XiaomiHhccjcy10Wet", "0c1650fd620000000047640000", "Xiaomi", "HHCCJCY10",
     "tempc=0.0 tempf=32.00 moi=98 lux=71 fer=0 batt=100", ""},
    {"XiaomiHhccjcy10Warm", "0c1650fd6000d2000224640000", "Xiaomi", "HHCCJCY10",
     "tempc=21.0 tempf=69.80 moi=96 lux=548 fer=0 batt=100", ""},
    {"XiaomiHhccjcy10BelowFreezing", "0c1650fd0eff9c0134a428005b", "Xiaomi", "HHCCJCY10",
     "tempc=-10.0 tempf=14.00 moi=14 lux=79012 fer=91 batt=40", ""},
    {"XiaomiHhccjcy10PastItsRange", "0c1650fd6f006e0134a4ff005b", "Xiaomi", "HHCCJCY10",
     "tempc=11.0 tempf=51.80 lux=79012 fer=91",
     "moi 111 % is outside 0..100 %; batt 255 % is outside 0..100 %"},
    {"ThermoBeaconType15", "15ff1500000010070000bb8e140b6c01dd02f0d47200", "ThermoBeacon",
     "WS02/WS08", "volt=2.836 tempc=22.75 tempf=72.950 hum=45.81 time=7525616", ""},
    {"ThermoBeaconType1b", "15ff1b002500cf1d0000d063a40cdc00bf0332270000", "ThermoBeacon",
     "WS02/WS08", "volt=3.236 tempc=13.75 tempf=56.750 hum=59.94 time=10034", ""},
    {"ThermoBeaconMaxMin15", "17ff1500000010070000bb8eb401faa530002601c66f6700", "ThermoBeacon",
     "WS02/WS08",
     "tempc_max=27.25 tempf_max=81.050 time_max=3188218 tempc_min=18.38 tempf_min=65.075 "
     "time_min=6778822",
     ""},
    {"ThermoBeaconMaxMin10", "17ff10000000fe0d00000663db01779f010082011cd30000", "ThermoBeacon",
     "WS02/WS08",
     "tempc_max=29.69 tempf_max=85.438 time_max=106359 tempc_min=24.12 tempf_min=75.425 "
     "time_min=54044",
     ""},
    {"ThermoBeaconMaxMin11", "17ff11000000ae0a000023dcb001af00000083019d520300", "ThermoBeacon",
     "WS02/WS08",
     "tempc_max=27.00 tempf_max=80.600 time_max=175 tempc_min=24.19 tempf_min=75.537 "
     "time_min=217757",
     ""},
};

TEST_P(MoreSensorVectors, GiveTheirSourcesValues) {
    const SensorCase& c = GetParam();
    const DecodedBlock decoded = DecodeBlock(Hex(c.advert));
    ASSERT_TRUE(decoded.found);
    EXPECT_STREQ(decoded.reading.brand, c.brand);
    EXPECT_STREQ(decoded.reading.model, c.model);
    // The keys are checked along with the numbers. In GoveeH5184Probes34 the byte 02 after e4 puts
    // the two readings under tempc3 and tempc4, where 01 means tempc1 and tempc2; with ff there,
    // as in GoveeH5184UnknownPair, neither reading is given, since its probe is not known.
    EXPECT_EQ(ValuesText(decoded.reading), c.values);
    // One bad value does not cost the others: in XiaomiHhccjcy10PastItsRange the moisture 6f, 111,
    // and the battery ff, 255, are dropped with a reason each, while tempc, lux and fer stay.
    EXPECT_EQ(Joined(decoded.reading.dropped), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Models, MoreSensorVectors, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A cut advert gives no value, or only values the whole one gives with the same numbers:
// never one read past its end or from the wrong place. The sensor's structure is cut with
// its length byte saying so, as a sender of a shorter payload would.
TEST(MoreSensorTruncation, CutAdvertsGiveNoWrongValue) {
    for (const SensorCase& c : kCases) {
        const std::vector<uint8_t> whole = Hex(c.advert);
        // The reference is decoded again, not taken from the table's text, so the numbers are
        // compared unrounded.
        const DecodedBlock full = DecodeBlock(whole);
        Dissection dissection;
        DissectAdvData(whole.data(), whole.size(), dissection);
        // Offset of the last structure's length byte. What stands before it, such as a name the
        // model is known by, stays whole in each cut.
        const size_t start = dissection.structures.back().offset;
        // Counts the bytes kept after the length byte, from none to one fewer than the whole has.
        // MopekaProPlus has 14 bytes from offset 0, so length runs from 0 to 12.
        for (size_t length = 0; start + 1 + length < whole.size(); ++length) {
            std::vector<uint8_t> shorter(whole.begin(), whole.begin() + start + 1 + length);
            // Without this the structure would claim more bytes than follow it and the block
            // itself would be malformed; now the sensor's decoder gets a short but well-formed
            // payload and has to check the length itself.
            shorter[start] = uint8_t(length);
            // ThermoBeacon's two adverts are told apart by their length alone: the second
            // cut to the first's length (type, company and 18 bytes) is a first advert.
            if (std::string(c.name).rfind("ThermoBeaconMaxMin", 0) == 0 && length == 21)
                continue;
            // A cut may be recognised as nothing or as another model; its values are compared only
            // when the model is still the case's own.
            const DecodedBlock cut = DecodeBlock(shorter);
            if (!cut.found || std::string(cut.reading.model) != c.model)
                continue;
            for (const SensorValue& value : cut.reading.values) {
                // Set only when one entry has both the key and the number. A number alone would
                // not do: in GoveeH5185 both probes read 21.00, so a value under the wrong key
                // would go unnoticed.
                bool among = false;
                for (const SensorValue& known : full.reading.values)
                    among |= std::string(known.key) == value.key && known.number == value.number;
                EXPECT_TRUE(among) << c.name << " cut to " << length << ": " << value.key;
            }
        }
    }
}

// Mopeka's sensors share one layout; the hardware identifier in the first byte names the
// model (its top bit is another flag). The Pro Plus's advert above, with another identifier.
TEST(MoreSensorModels, MopekaIsNamedByItsHardwareIdentifier) {
    // The identifier is pasted into the advert's text, hence two hex digits. 88 is 08 with the top
    // bit set and has to give the same model as 08.
    const struct {
        const char* id;
        const char* model;
    } kIds[] = {
        {"04", "Pro-200"},           {"05", "Pro Check H2O"},
        {"09", "Pro Plus Cellular"}, {"0b", "TD40/TD200 Cellular"},
        {"88", "Pro Plus"},          {"03", "Pro Check"},
    };
    for (const auto& id : kIds) {
        // The length 0d counts the type, two company bytes, the identifier and the nine bytes
        // after it, so any identifier of two digits leaves it right. The identifier decides more
        // than the name: in the table above the same nine bytes give a level of 34.2 cm as Pro
        // Plus and 71.1 cm as Pro Check H2O.
        const DecodedBlock decoded =
            DecodeBlock(Hex(std::string("0dff5900") + id.id + "7043b6c3e0f509fae3"));
        ASSERT_TRUE(decoded.found) << id.id;
        EXPECT_STREQ(decoded.reading.model, id.model) << id.id;
    }
    // 07 is no identifier the decoder knows, and such an advert must give no sensor rather than a
    // level worked out for another model.
    EXPECT_FALSE(DecodeBlock(Hex("0dff5900077043b6c3e0f509fae3")).found);
}

// Adverts near these formats that are none of them.
TEST(MoreSensorModels, LookalikesAreNoSensor) {
    // Each is close to an advert that is accepted: the first is the data of GoveeH5183ByName
    // without its name, the last has 63 where the table's IAM-T2 has 62, and SensorPush's page
    // byte is 05 in place of 04.
    const char* const kAdverts[] = {
        // A Govee meat thermometer's layout under a company none is known to use, unnamed.
        "11ff3412ef01000101e401800834ffff0000",
        // The H5183's company with other bytes where 01 00 01 01 belongs.
        "11ffdd67ef02000101e401800834ffff0000",
        // SensorPush's readings without its name, and with a page other than the readings'.
        "06ff049ac9a546",
        "150953656e736f72507573682048542e772030434131 06ff059ac9a546",
        // Inkbird's 18-byte layout without a known name.
        "13ff492407110098d80013026401900400000000",
        // The IAM-T2's company for an address that is not the IAM-T2's.
        "12ff5432006300a13e29bed4011a0227026791",
    };
    for (const char* advert : kAdverts) {
        const DecodedBlock decoded = DecodeBlock(Hex(advert));
        // Stricter than ruling out one model: no decoder at all may take these.
        EXPECT_FALSE(decoded.found) << advert;
    }
}

// Xiaomi's further MiBeacon models, plain and encrypted, with xiaomi-ble's adverts, keys and
// values; the decoder gives every object it reads, the library one per test.
TEST(MoreSensorModels, FurtherMiBeaconModelsGiveTheirValues) {
    // One key serves the three encrypted frames, which also share an address.
    const char kKey[] = "4d8f1373fb4d3bab557d0ebd1c78f8c4";
    const struct {
        // The service data after the UUID. In its first byte bit 3 marks an encrypted frame, so 48
        // and 58 are encrypted and 50 is not, and bit 4 says that the address is included, in
        // reverse byte order. The frames starting with 48 do not include it, so there the address
        // has to come from the advertiser.
        const char* data;
        const char* address;
        bool encrypted;
        const char* brand;
        const char* model;
        // In the plain ESM787 frame eb 00 is 235 tenths, so 23.5 °C, and e7 01 is 487 tenths, so
        // 48.7 %. In the CGH1's the last byte, 00, means open.
        const char* values;
    } kCases[] = {
        {"5040d60301d6030a38c1a419100100", "A4:C1:38:0A:03:D6", false, "Qingping", "CGH1",
         "open=true"},
        {"4859b5553a8699bda053448f1200005b046d6a", "A4:C1:38:80:15:07", true, "Xiaomi",
         "MJWSD06MMC", "tempc=25.2 tempf=77.4"},
        {"5859b5553407158038c1a4bcc732980e000066960f10", "A4:C1:38:80:15:07", true, "Xiaomi",
         "MJWSD06MMC", "hum=39"},
        {"4859ea5b3ae4da12e2b1fbf512000042b29f50", "A4:C1:38:80:15:07", true, "Xiaomi",
         "MJWSD06MMC", "tempc=25.2 tempf=77.4"},
        {"5059db780df4f80238c1a40d1004eb00e701", "A4:C1:38:02:F8:F4", false, "Yanmi", "ESM787",
         "tempc=23.5 tempf=74.3 hum=48.7"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.data);
        // Written as a line of a keys file, address then key. The plain frames get a set too, but
        // it is not handed to the decoder, which shows that they are read without any key.
        const SensorKeys keys = KeysOf(std::string(c.address) + " " + kKey + "\n");
        const TestAdvert advert(0xFE95, c.data, c.address);
        // A new reading for each frame, so a value left by the one before cannot pass for this
        // one's.
        SensorReading reading;
        ASSERT_TRUE(DecodeMiBeacon(advert.View(), advert.ServiceData().data(),
                                   advert.ServiceData().size(), c.encrypted ? &keys : nullptr,
                                   reading));
        EXPECT_FALSE(reading.wrongKey);
        // Expected false for the frames sent encrypted too: once the key has opened a frame, its
        // reading no longer counts as encrypted.
        EXPECT_FALSE(reading.encrypted);
        EXPECT_STREQ(reading.brand, c.brand);
        EXPECT_STREQ(reading.model, c.model);
        EXPECT_EQ(ValuesText(reading), c.values);
        // Takes the same decoder and the same keys as the call above, nullptr for a plain frame,
        // so an encrypted frame is tried here with its right key as well.
        ExpectPrefixesGiveNoWrongValue(advert, DecodeMiBeacon, c.encrypted ? &keys : nullptr);
    }
}

}  // namespace
}  // namespace quorrel
