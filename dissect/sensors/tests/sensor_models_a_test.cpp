// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor families of ELA (Sensor Easy, Teltonika), the Bluetooth SIG's characteristics in
// service data, BlueCharm, MOKO, Onset, SmartDry, NodOn, Otodata, the scales and Apple's
// Nearby Info, each over real adverts that the open decoders publish with the values they
// give (docs/sensors.md names them), and over adverts built from those to reach the
// negative, extreme and impossible readings of each format.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decode/advert_facts.h"
#include "dissect/sensors/sensor_reading.h"
#include "dissect/sensors/tests/sensor_test_adverts.h"

namespace quorrel {
namespace {

// "key=value ..." with the decimals the format carries; "; " between the dropped reasons.

std::string DroppedText(const SensorReading& reading) {
    // Joins the reasons in the order the decoder gave them; a reading with nothing dropped gives
    // an empty string, which is what a case without a refused value expects.
    std::string text;
    for (const std::string& reason : reading.dropped)
        text += (text.empty() ? "" : "; ") + reason;
    return text;
}

// One advert with the whole reading expected of it. Adding a case also adds its advert to the
// cutting test further down, which takes the allowed values from decoding the advert whole, not
// from the text here.
struct ModelCase {
    // Becomes part of the GoogleTest name, so it has to be unique among the cases and made of
    // letters, digits and underscores only.
    const char* name;
    const char* advert;  // the advertising data in hex, one structure per group
    const char* brand;
    // The same service data can belong to several models: a temperature under 6e2a is read as
    // Sensor Easy's beside a name starting with P T EN, as Teltonika's beside PUCK_T1, and as the
    // Bluetooth SIG's plain Environmental Sensing with no name at all.
    const char* model;
    // The values in the decoder's order. In SensorEasyTemp the bytes 83 08 are the little-endian
    // 0x0883, 2179 hundredths, so tempc=21.79, and 21.79 x 1.8 + 32 gives tempf=71.222; 12 0c is
    // 0x0c12, 3090 millivolts, so volt=3.090. Empty text means that the model is recognised but
    // gives no value, as in SenssunIfB7Settling.
    const char* values;
    // A refused value is listed here instead of among the values. SigHumidityPastFull sends 11 27,
    // 0x2711 or 10001 hundredths, and 100.01 % is past the end, while 0x2710 in SigHumidityFull is
    // exactly 100 and stays. A sensor's own mark for unknown is no refusal: 00 80 in
    // SigTemperatureUnknown leaves both texts empty.
    const char* dropped;
};

// The first names are the real adverts; the cases named *Negative, *NotANumber, *PastFull,
// *Impossible, *Unknown and the EYE's *LowBattery and *MagnetMoving are built from them.
const ModelCase kCases[] = {
    {"SensorEasyTemp", "020106 05166e2a8308 06ff5707f2120c 0e0950205420454e20383838343434",
     "Sensor Easy", "SE TEMP", "tempc=21.79 tempf=71.222 volt=3.090", ""},
    {"SensorEasyTempNotMeasured",
     "020106 05166e2aff7f 06ff5707f2020c 0e0950205420454e20383838383838", "Sensor Easy", "SE TEMP",
     "volt=3.074", ""},
    {"SensorEasyTempPositive", "020106 05166e2a7008 0e0950205420454e20383838343434", "Sensor Easy",
     "SE TEMP", "tempc=21.60 tempf=70.880", ""},
    {"SensorEasyRhtHumidity", "020106 04166f2a2f 06ff5707f2190c 0d09502052485420383838383842",
     "Sensor Easy", "SE RHT", "hum=47 volt=3.097", ""},
    {"SensorEasyRhtHumidityOnly", "020106 04166f2a46 0d09502052485420393939393941", "Sensor Easy",
     "SE RHT", "hum=70", ""},
    {"SensorEasyRhtNegative", "020106 05166e2a34f8 0d09502052485420333333393954", "Sensor Easy",
     "SE RHT", "tempc=-19.96 tempf=-3.928", ""},
    {"SensorEasyRhtPositive", "020106 05166e2a0a02 0d0950205248542039393939395a", "Sensor Easy",
     "SE RHT", "tempc=5.22 tempf=41.396", ""},
    {"SensorEasyProbe", "020106 05166e2a0c08 06ff5707f2e40b 100950205450524f424520303030303030",
     "Sensor Easy", "SE TEMP PROBE", "tempc=20.60 tempf=69.080 volt=3.044", ""},
    {"SensorEasyProbeAlone", "020106 05166e2a1608 100950205450524f424520313131393939",
     "Sensor Easy", "SE TEMP PROBE", "tempc=20.70 tempf=69.260", ""},
    {"SensorEasyMagClosed", "020106 0516062a3b00 06ff5707f2070c 0d0950204d414720434343434343",
     "Sensor Easy", "SE MAG", "open=false volt=3.079", ""},
    {"SensorEasyMagOpen", "020106 0516062a2400 0d0950204d414720434343434343", "Sensor Easy",
     "SE MAG", "open=true", ""},
    {"SensorEasyMagClosedAgain", "020106 0516062a2900 0d0950204d414720434343434343", "Sensor Easy",
     "SE MAG", "open=false", ""},
    {"TeltonikaBluePuckT", "020106 05166e2a860b 08095055434b5f5431", "Teltonika", "Blue Puck T",
     "tempc=29.50 tempf=85.100", ""},
    {"TeltonikaBlueCoinT", "020106 05166e2ad009 0b0943205420383031424239", "Teltonika",
     "Blue Coin T", "tempc=25.12 tempf=77.216", ""},
    {"TeltonikaBlueCoinTFromTheengs", "020106 05166e2a1301 0b0943205420393939393939", "Teltonika",
     "Blue Coin T", "tempc=2.75 tempf=36.950", ""},
    {"TeltonikaBlueCoinTNegative", "020106 05166e2a6afc 0b0943205420383838383845", "Teltonika",
     "Blue Coin T", "tempc=-9.18 tempf=15.476", ""},
    {"TeltonikaBluePuckRht", "020106 05166e2aa304 04166f2a23 08095055434b5f5448", "Teltonika",
     "Blue Puck RHT", "tempc=11.87 tempf=53.366 hum=35", ""},
    {"ElaBluePuckTManufacturer", "020106 06ff5707122e07 0e0950205420454E20383039303646",
     "Sensor Easy", "SE TEMP", "tempc=18.38 tempf=65.084", ""},
    {"ElaBluePuckRhtManufacturer", "020106 08ff5707213012b80a 0d09502052485420393030343539",
     "Sensor Easy", "SE RHT", "hum=48 tempc=27.44 tempf=81.392", ""},
    {"ElaBluePuckTWithBattery", "020106 06ff570712980a 0e0950205420454E20383039303646 05ff5707f10d",
     "Sensor Easy", "SE TEMP", "tempc=27.12 tempf=80.816 batt=13", ""},
    {"TeltonikaEye",
     "020106 1AFF4C000215FFFFFFFF0B8C404510C655AAB636EBEFBB70005502 0C094D50315F31323334353637 "
     "0EFF9A0801B708B4120CCB0BFFC767",
     "Teltonika", "EYE sensor",
     "tempc=22.28 tempf=72.104 hum=18 magnet=false moving=false mov=3275 pitch=11 roll=-57 "
     "lowbatt=false volt=3.03",
     ""},
    {"TeltonikaEyeLowBattery", "020106 06ff9a0801c064", "Teltonika", "EYE sensor",
     "lowbatt=true volt=3.00", ""},
    {"TeltonikaEyeMagnetMoving", "020106 07ff9a08011c8001", "Teltonika", "EYE sensor",
     "magnet=true moving=true mov=1 lowbatt=false", ""},
    {"SigTemperature", "020106 05166E2A3409", "Bluetooth SIG", "Environmental Sensing",
     "tempc=23.56 tempf=74.408", ""},
    {"SigTemperatureNegative", "020106 05166e2a18fc", "Bluetooth SIG", "Environmental Sensing",
     "tempc=-10.00 tempf=14.000", ""},
    {"SigTemperatureUnknown", "020106 05166e2a0080", "Bluetooth SIG", "Environmental Sensing", "",
     ""},
    {"SigTemperatureImpossible", "020106 05166e2afe7f", "Bluetooth SIG", "Environmental Sensing",
     "", "tempc 327.66 °C is outside -100..150 °C"},
    {"SigHumidity", "020106 05166F2A5419", "Bluetooth SIG", "Environmental Sensing", "hum=64.84",
     ""},
    {"SigHumidityFull", "020106 05166f2a1027", "Bluetooth SIG", "Environmental Sensing",
     "hum=100.00", ""},
    {"SigHumidityPastFull", "020106 05166f2a1127", "Bluetooth SIG", "Environmental Sensing", "",
     "hum 100.01 % is outside 0..100 %"},
    {"SigPressure", "020106 07166D2A78091000", "Bluetooth SIG", "Environmental Sensing",
     "pres=1051.000", ""},
    {"SigDewPoint", "020106 04167b2a18", "Bluetooth SIG", "Environmental Sensing",
     "tempc2_dp=24 tempf2_dp=75.2", ""},
    {"SigDewPointNegative", "020106 04167b2af6", "Bluetooth SIG", "Environmental Sensing",
     "tempc2_dp=-10 tempf2_dp=14.0", ""},
    {"SigBatteryLevel", "020106 0416192A59", "Bluetooth SIG", "Battery", "batt=89", ""},
    {"SigBatteryService", "020106 04160f1821", "Bluetooth SIG", "Battery", "batt=33", ""},
    {"SigBatteryPastFull", "020106 04160f1865", "Bluetooth SIG", "Battery", "",
     "batt 101 % is outside 0..100 %"},
    {"SigWeightKilograms", "020106 0616982A00AA33", "Bluetooth SIG", "Weight Scale",
     "weight=66.130", ""},
    {"SigWeightPounds", "020106 0616982A01AA33", "Bluetooth SIG", "Weight Scale", "weight=132.26",
     ""},
    {"BlueCharmBc08", "020106 1016aafe21010b0c1318000021fffdfc12", "BlueCharm", "BC08/BC04P/BC021",
     "volt=3.091 tempc=24.00 tempf=75.200 accx=33 accy=-3 accz=-1006", ""},
    {"BlueCharmBc08Negative", "020106 1016aafe21010b0c0df540ff95fe69fc80", "BlueCharm",
     "BC08/BC04P/BC021", "volt=3.085 tempc=-10.75 tempf=12.650 accx=-107 accy=-407 accz=-896", ""},
    {"BlueCharmBc04p", "020106 1016aafe21010b0c5a1680001f001ffca5", "BlueCharm", "BC08/BC04P/BC021",
     "volt=3.162 tempc=22.50 tempf=72.500 accx=31 accy=31 accz=-859", ""},
    {"BlueCharmBc021JustAboveZero", "020106 1016aafe21010b0c7a0040006dffe10416", "BlueCharm",
     "BC08/BC04P/BC021", "volt=3.194 tempc=0.25 tempf=32.450 accx=109 accy=-31 accz=1046", ""},
    {"BlueCharmBc021JustBelowZero", "020106 1016aafe21010b0c7affc0006dffe10416", "BlueCharm",
     "BC08/BC04P/BC021", "volt=3.194 tempc=-0.25 tempf=31.550 accx=109 accy=-31 accz=1046", ""},
    {"MokoBeacon", "020106 101601ff64000000005085a000f0ffe003", "Mokosmart", "Beacon",
     "batt=100 x_axis=-24.101 y_axis=-3.767 z_axis=-8.031", ""},
    {"MokoBeaconXProHumidity", "020106 1316abfe70000a011201ee0caf03def14635998a", "Mokosmart",
     "BeaconX Pro", "tempc=27.4 tempf=81.32 hum=49.4 volt=3.247", ""},
    {"MokoBeaconXProAcceleration", "020106 1816abfe60000a010007154039c0fa000bf901f40c93fe3487",
     "Mokosmart", "BeaconX Pro", "x_axis=5.335 y_axis=14.498 z_axis=-1.506 volt=3.065", ""},
    {"MokoBeaconXProAccelerationFlat", "020106 1816abfe60000a0100070100ff403ec00bf901f40c93fe3487",
     "Mokosmart", "BeaconX Pro", "x_axis=0.251 y_axis=-0.188 z_axis=15.753 volt=3.065", ""},
    {"HoboMx2001", "020106 17ffc5000740d54f01062402000008005231029e8708cb3d", "Onset",
     "HOBO MX2001", "lvl_cm=9.91 lvl_in=3.903", ""},
    {"HoboMx2001Higher", "020106 17ffc5000740d54f01062402000008001229029d827f963e", "Onset",
     "HOBO MX2001", "lvl_cm=29.39 lvl_in=11.573", ""},
    {"SmartDryAwake", "020106 0fffae0156d708420000c84252006907", "SmartDry", "Laundry Sensor",
     "tempc=34.21 tempf=93.579 hum=100.00 shake=82 volt=2.952 wake=true", ""},
    {"SmartDryAsleep", "020106 0fffae01ca9dec4160fc5f424a005200", "SmartDry", "Laundry Sensor",
     "tempc=29.58 tempf=85.239 hum=56.00 shake=74 volt=2.929 wake=false", ""},
    {"SmartDryNotANumber", "020106 0fffae010000c07f0000c0ff4a005200", "SmartDry", "Laundry Sensor",
     "shake=74 volt=2.929 wake=false", "tempc is not a number; hum is not a number"},
    {"NodOnSinglePress", "020106 1316000002599c37d90287a521520006635ab801", "NodOn", "NIU",
     "batt=99 button=1", ""},
    {"NodOnLongPress", "020106 1316000002599c37d90287a52152000660259003", "NodOn", "NIU",
     "batt=96 button=9", ""},
    {"NodOnRelease", "020106 1316000002599c37d90287a521520006622b8104", "NodOn", "NIU",
     "batt=98 button=10", ""},
    {"NodOnTriplePress", "020106 1316000002599c37d90287a521520004595eb905", "NodOn", "NIU",
     "batt=89 button=3", ""},
    {"OtodataFull", "020106 16ffb1034f544f54454c45020010270000366e0f000000", "Otodata", "RC1010",
     "level=100.00 status=0", ""},
    {"OtodataLevel", "020106 16ffb1034f544f54454c4502006b260000366e0f000000", "Otodata", "RC1010",
     "level=98.35 status=0", ""},
    {"OtodataPastFull", "020106 16ffb1034f544f54454c45020011270000366e0f000000", "Otodata",
     "RC1010", "status=0", "level 100.01 % is outside 0..100 %"},
    {"OtodataIdentity", "020106 19ffb1034f544f3332383148845603132111010400022af20304", "Otodata",
     "RC1010", "serial=56001608 modeltype=67367466", ""},
    {"Skale", "020106 07ffef81d70400ff", "Atomax", "Skale", "weight=123.9", ""},
    {"SkaleSmall", "020106 07ffef81280100ff", "Atomax", "Skale", "weight=29.6", ""},
    {"SkaleNegative", "020106 07ffef8160fcffff", "Atomax", "Skale", "weight=-92.8", ""},
    {"XiaoguiTzc4Steady", "020106 10ffc0a30276138b0002215f5a29e5e094", "Xiaogui", "TZC4",
     "packet=163 weight=63.0 impedance=500.3", ""},
    {"XiaoguiTzc4Settling", "020106 10ffc05d008c00000002205f5a29e5e094", "Xiaogui", "TZC4",
     "packet=93", ""},
    {"MaxxMeeQjjSteady", "020106 10ffc07d2c4700000a01255f5a29e5e094", "MaxxMee", "QJ-J",
     "packet=125 weight=113.35", ""},
    {"MaxxMeeQjjSettling", "020106 10ffc024000000000a01245f5a29e5e094", "MaxxMee", "QJ-J",
     "packet=36", ""},
    {"AmazfitScale", "020106 0302e0fe 1716e0feba82e6c7fc3414a442bf46ec68000462bba30100", "Amazfit",
     "Smart Scale", "weight=85.30 impedance=517.2 act_bpm=104", ""},
    {"SenssunIfB7", "020106 060949465F4237 14FF0001020311187A93C1B333021A4500B4A1AB61", "Senssun",
     "IF_B7", "weight=67.25 impedance=180", ""},
    {"SenssunIfB7Settling", "020106 14ff0001020311187A93C1B333021A4500B421AB61", "Senssun", "IF_B7",
     "", ""},
    {"LaicaScale", "020106 0303b0ff 0fffaca0a02bbe5e91a0a02c92140dbf 0709414141303032", "Laica",
     "Smart Scale", "weight=13.0", ""},
    {"AppleWatchLocked", "020106 0aff4c0010050b182068dd", "Apple", "Apple Watch", "unlocked=false",
     ""},
    {"AppleWatchUnlocked", "020106 0aff4c0010050b982068dd", "Apple", "Apple Watch", "unlocked=true",
     ""},
    {"AppleIphoneLocked", "020106 0bff4c0010061a1e16ec7f61", "Apple", "iPhone/iPad",
     "unlocked=false", ""},
    {"AppleIphoneLockedOther", "020106 0bff4c0010065a1e02711c95", "Apple", "iPhone/iPad",
     "unlocked=false", ""},
    {"AppleIphoneUnlocked", "020106 0bff4c0010065b1e02711c91", "Apple", "iPhone/iPad",
     "unlocked=true", ""},
    {"AppleIpadShort", "020106 07ff4c0010020304", "Apple", "iPhone/iPad", "unlocked=false", ""},
    {"AppleIpadUnlocked", "020106 0aff4c0010050b1c93fbf5", "Apple", "iPhone/iPad", "unlocked=true",
     ""},
};

// Adds no state of its own and only carries the case, so the vectors can run in any order and a
// failure names its advert.
class ModelVectors : public testing::TestWithParam<ModelCase> {};

// Signs and units are settled by comparing whole readings. In BlueCharmBc08Negative f5 40 is a
// signed big-endian number, -2752, and divided by 256 it is -10.75 °C. SigWeightKilograms and
// SigWeightPounds send the same aa 33, 13226, and the flag byte before it makes this 66.130 in
// steps of 0.005 or 132.26 in steps of 0.01.
TEST_P(ModelVectors, GivesTheSourcesValues) {
    const ModelCase& c = GetParam();
    // Hex has to take the spaces between structures and digits of either case, as the table has
    // both.
    const DecodedBlock decoded = DecodeBlock(Hex(c.advert));
    // Stops here when no sensor is recognised, since the checks below would then say nothing about
    // a decoder.
    ASSERT_TRUE(decoded.found);
    EXPECT_STREQ(decoded.reading.brand, c.brand);
    EXPECT_STREQ(decoded.reading.model, c.model);
    // One string for all values makes an extra, absent or reordered value fail as well as a wrong
    // number. In TeltonikaEye the flag byte b7 says which fields follow, and 08b4 (22.28), 12
    // (18), 0ccb (3275), 0b (11), ffc7 (-57) and 67 are read one after another, the last as 2000 +
    // 103 x 10 millivolts, 3.03 V. A field skipped wrongly would shift those after it.
    EXPECT_EQ(ValuesText(decoded.reading), c.values);
    // Compared even when it should be empty, so a value dropped without cause is noticed. In
    // SmartDryNotANumber the little-endian floats 0x7fc00000 and 0xffc00000 are both NaN: each
    // gives its own reason, and shake, volt and wake still come through.
    EXPECT_EQ(DroppedText(decoded.reading), c.dropped);
}

// The case's name ends the test's name, so the filter
// AddedFamilies/ModelVectors.GivesTheSourcesValues/SigHumidity runs that one vector alone.
INSTANTIATE_TEST_SUITE_P(AddedFamilies, ModelVectors, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Adverts that look like one of these models but are not one, or are cut short: none is
// taken for the model.
struct NotTheModel {
    const char* name;
    // The length bytes still fit the data, so the refusal has to come from the model's decoder and
    // not from the splitting into structures.
    const char* advert;
    const char* model;  // the model it must not be read as
};

// NodOnUnknownPress is NodOnSinglePress with 08 as its last byte in place of 01. The EYE's flags
// 81 set bit 0, a temperature, and bit 7, a battery voltage, and the data ends right there. The
// humidity 2f is the 47 % of SensorEasyRhtHumidity, but without the name starting with P RHT that
// makes it Sensor Easy's.
const NotTheModel kNotTheModel[] = {
    // A NodOn press code past the seven the button sends.
    {"NodOnUnknownPress", "020106 1316000002599c37d90287a521520006635ab808", "NIU"},
    // An EYE whose flags promise a temperature and a battery that are not there.
    {"TeltonikaEyeCutShort", "020106 05ff9a080181", "EYE sensor"},
    // A Laica frame that is neither a weight nor an impedance.
    {"LaicaOtherFrame", "020106 0fffaca0a02bbe5e91a0a02c921401bf", "Smart Scale"},
    // Sensor Easy's one-byte humidity from a device without its name is no SIG humidity.
    // A Nearby Info message of one byte, an iBeacon after it, is no iPhone's lock state.
    {"AppleNearbyTooShort", "020106 1dff4c001001030215e2c56db5dffb48d2b060d0f5a71096e000010002c5",
     "iPhone/iPad"},
    {"UnnamedOneByteHumidity", "020106 04166f2a2f", "Environmental Sensing"},
};

class NotTheModelCases : public testing::TestWithParam<NotTheModel> {};

// Passes when nothing is recognised and also when another model is: an entry rules out one model,
// not every reading.
TEST_P(NotTheModelCases, IsNotReadAsTheModel) {
    const NotTheModel& c = GetParam();
    const DecodedBlock decoded = DecodeBlock(Hex(c.advert));
    // The order of the && matters: the model is looked at only when a sensor was found. It is
    // wrapped in std::string so that == compares text and not pointers.
    EXPECT_FALSE(decoded.found && std::string(decoded.reading.model) == c.model)
        << ValuesText(decoded.reading);
}

INSTANTIATE_TEST_SUITE_P(AddedFamilies, NotTheModelCases, testing::ValuesIn(kNotTheModel),
                         [](const auto& info) { return std::string(info.param.name); });

// Every shorter block of each advert, in a buffer of exactly its size, decodes without
// reading past it and, read as the same model, gives only values the whole advert gives.
TEST(AddedFamiliesCut, CutAdvertsGiveNoWrongValue) {
    for (const ModelCase& c : kCases) {
        const std::vector<uint8_t> whole = Hex(c.advert);
        // The reference for the cuts. Where the whole advert gives no value, as in
        // SigTemperatureUnknown, a cut read as the same model may give none either.
        const DecodedBlock all = DecodeBlock(whole);
        // Runs from the empty block to one byte short of the whole. SensorEasyTempPositive has 24
        // bytes; its first 9 are flags and temperature without the name, which is the layout of a
        // SIG temperature advert, so that cut is another model's and is passed over below.
        for (size_t size = 0; size < whole.size(); ++size) {
            // A separate vector for each size lets a memory checker such as AddressSanitizer
            // notice a read past the cut, which a smaller length over the whole buffer would hide.
            // The length bytes inside stay as they were, so the last structure may claim more than
            // is there.
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(size));
            const DecodedBlock part = DecodeBlock(cut);
            // A shorter advert may well be another model's (the iBeacon beside an EYE's data).
            if (!part.found || std::string(part.reading.model) != all.reading.model)
                continue;
            // A cut may lack values of the whole advert; only those it does give are checked.
            for (const SensorValue& value : part.reading.values) {
                bool among = false;
                // Key and number must match in the same entry. Numbers are compared exactly,
                // without a tolerance, since the same bytes through the same arithmetic give the
                // same result.
                for (const SensorValue& known : all.reading.values)
                    among |= std::string(known.key) == value.key && known.number == value.number;
                EXPECT_TRUE(among)
                    << c.name << " cut to " << size << ": " << value.key << "=" << value.number;
            }
        }
    }
}

}  // namespace
}  // namespace quorrel
