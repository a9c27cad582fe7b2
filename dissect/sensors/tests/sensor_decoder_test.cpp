// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor decoders over one advert per model (and more where a format has cases of its
// own: negative temperatures, "not measured" markers, impossible readings). Each advert is
// either an example from the format's public documentation or built as that documentation
// lays the format out; docs/sensors.md names the sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "dissect/ad_dissector.h"
#include "dissect/sensors/sensor_reading.h"
#include "dissect/sensors/sensor_table.h"
#include "dissect/sensors/tests/sensor_test_adverts.h"

namespace quorrel {
namespace {

struct SensorCase {
    const char* name;
    const char* advert;  // the advertising data in hex
    const char* brand;
    const char* model;
    const char* values;
    const char* dropped;  // the reasons, joined by "; "
};

class SensorVectors : public testing::TestWithParam<SensorCase> {};

const SensorCase kCases[] = {
    // Xiaomi LYWSD03MMC, ATC1441 firmware.
    {"Atc1441", "020106 10161a18a4c138112233 00e8 2e 5a 0b8c 12", "Xiaomi", "LYWSD03MMC_ATC",
     "tempc=23.2 tempf=73.76 hum=46 batt=90 volt=2.956", ""},
    {"Atc1441Negative", "10161a18a4c138112233 ff9c 50 64 0c1c 01", "Xiaomi", "LYWSD03MMC_ATC",
     "tempc=-10.0 tempf=14.00 hum=80 batt=100 volt=3.100", ""},
    // Xiaomi LYWSD03MMC, pvvx firmware's custom format.
    {"Pvvx", "020106 12161a18332211 38c1a4 0809 9411 8c0b 5a 12 05", "Xiaomi", "LYWSD03MMC_PVVX",
     "tempc=23.12 tempf=73.616 hum=45.00 volt=2.956 batt=90", ""},
    {"PvvxImpossibleHumidity", "12161a18332211 38c1a4 0809 3075 8c0b 5a 12 05", "Xiaomi",
     "LYWSD03MMC_PVVX", "tempc=23.12 tempf=73.616 volt=2.956 batt=90",
     "hum 300.00 % is outside 0..100 %"},
    // Govee H5075: 0x03519E = 217502, 21.7 °C and 50.2 %; the top bit marks a negative one.
    {"GoveeH5075", "020106 0d0947564835303735 5f31323334 09ff88ec0003519e6400", "Govee", "H5075",
     "tempc=21.7 tempf=71.06 hum=50.2 batt=100", ""},
    {"GoveeH5075Negative", "0d0947564835303735 5f31323334 09ff88ec0080d0cb3c00", "Govee", "H5075",
     "tempc=-5.3 tempf=22.46 hum=45.1 batt=60", ""},
    // Ruuvi data format 5: the documentation's valid, maximum and minimum examples.
    {"Ruuvi5", "020106 1bff9904 0512fc5394c37c0004fffc040cac364200cdcbb8334c884f", "Ruuvi",
     "RuuviTag_RAWv2",
     "tempc=24.300 tempf=75.7400 hum=53.49 pres=1000.44 accx=0.004 accy=-0.004 accz=1.036 "
     "volt=2.977 tx=4 mov=66 seq=205",
     ""},
    {"Ruuvi5Maximum", "1bff9904 057ffffffefffe7fff7fff7fffffdefefffecbb8334c884f", "Ruuvi",
     "RuuviTag_RAWv2",
     "pres=1155.34 accx=32.767 accy=32.767 accz=32.767 volt=3.646 tx=20 mov=254 seq=65534",
     "tempc 163.835 °C is outside -100..150 °C; hum 163.84 % is outside 0..100 %"},
    {"Ruuvi5Minimum", "1bff9904 058001000000008001800180010000000000cbb8334c884f", "Ruuvi",
     "RuuviTag_RAWv2",
     "hum=0.00 pres=500.00 accx=-32.767 accy=-32.767 accz=-32.767 volt=1.600 tx=-40 mov=0 "
     "seq=0",
     "tempc -163.835 °C is outside -100..150 °C"},
    {"Ruuvi5NothingMeasured", "1bff9904 058000ffffffff800080008000ffffffffffffffffffffff", "Ruuvi",
     "RuuviTag_RAWv2", "", ""},
    // The adverts below, and the values they give, are those of the Theengs decoder's
    // examples of real devices, unless the comment in docs/sensors.md says otherwise.
    {"GoveeH5075FromTheengs", "0d09475648353037355f31323334 09ff88ec000418ee6400", "Govee", "H5075",
     "tempc=26.8 tempf=80.24 hum=52.6 batt=100", ""},
    {"GoveeH5075NegativeFromTheengs", "0d09475648353037355f31323334 09ff88ec00811f096400", "Govee",
     "H5075", "tempc=-7.3 tempf=18.86 hum=48.1 batt=100", ""},
    {"GoveeH5072H5075Unnamed", "09ff88ec000418ee6400", "Govee", "H5072/H5075",
     "tempc=26.8 tempf=80.24 hum=52.6 batt=100", ""},
    {"GoveeH5074", "1109476f7665655f48353037345f31323334 0aff88ec00c408231d6402", "Govee", "H5074",
     "tempc=22.44 tempf=72.392 hum=74.59 batt=100", ""},
    {"GoveeH5074Negative", "0aff88ec00a0facc176402", "Govee", "H5074",
     "tempc=-13.76 tempf=7.232 hum=60.92 batt=100", ""},
    {"GoveeH5102", "0d09475648353130325f31323334 09ff0100010103590e64", "Govee", "H5102",
     "tempc=21.9 tempf=71.42 hum=40.6 batt=100", ""},
    {"GoveeH5174", "0d09475648353137345f31323334 09ff01000101035e1364", "Govee", "H5174",
     "tempc=22.0 tempf=71.60 hum=69.1 batt=100", ""},
    {"GoveeH5106", "0d09475648353130365f31323334 09ff010001010ed2e431", "Govee", "H5106",
     "tempc=24.8 tempf=76.64 hum=70.2 pm25=1", ""},
    {"GoveeH5106Second", "0d09475648353130365f31323334 09ff010001010deeaa6f", "Govee", "H5106",
     "tempc=23.3 tempf=73.94 hum=74.5 pm25=7", ""},
    // Below freezing the number's top bit is the sign: govee-ble's example, then Theengs'.
    {"GoveeH5106Freezing", "0d0947564835313036 5f34453035 09ff0100010181867cd8", "Govee", "H5106",
     "tempc=-2.5 tempf=27.50 hum=59.1 pm25=0", ""},
    {"GoveeH5106Minus7", "0d09475648353130365f31323334 09ff01000101848420c0", "Govee", "H5106",
     "tempc=-7.5 tempf=18.50 hum=76.8 pm25=0", ""},
    {"GoveeH5106Minus2", "0d09475648353130365f31323334 09ff0100010181aa77cf", "Govee", "H5106",
     "tempc=-2.7 tempf=27.14 hum=94.9 pm25=7", ""},
    {"GoveeH5106Extreme", "0d09475648353130365f31323334 09ff01000101ffffffff", "Govee", "H5106",
     "hum=48.3 pm25=647", "tempc -214.7 °C is outside -100..150 °C"},
    {"GoveeH5179", "1109476f7665655f48353137395f31323334 0cff0188ec000101ee07581641", "Govee",
     "H5179", "tempc=20.30 tempf=68.540 hum=57.20 batt=65", ""},
    {"GoveeH5055Probes12", "080947564835303535 17ffcf040400461b061700ffff2c01067300ffff2c010000",
     "Govee", "H5055", "batt=70 tempc1=23 tempf1=73.4 tempc2=115 tempf2=239.0", ""},
    {"GoveeH5055Probes34", "080947564835303535 16ffcf040400417f065600ffff2c01069100ffff2c0100",
     "Govee", "H5055", "batt=65 tempc3=86 tempf3=186.8 tempc4=145 tempf4=293.0", ""},
    {"GoveeH5055Probe6Only", "080947564835303535 16ffcf040400538f06ffffffff2c01065400ffff2c0100",
     "Govee", "H5055", "batt=83 tempc6=84 tempf6=183.2", ""},
    {"InkbirdIbsTh1", "0409737073 0aff660a03150010805908", "Inkbird", "IBS-TH1",
     "tempc=26.62 tempf=79.916 hum=53.79 extprobe=false batt=89", ""},
    {"InkbirdIbsTh1ExternalProbe", "0409737073 0afff009fe1301ca893008", "Inkbird", "IBS-TH1",
     "tempc=25.44 tempf=77.792 hum=51.18 extprobe=true batt=48", ""},
    {"InkbirdIbsTh2NoHumidity", "0409747073 0aff76fb00000010805908", "Inkbird", "IBS-TH2",
     "tempc=-11.62 tempf=11.084 extprobe=false batt=89", ""},
    {"InkbirdIbt2x", "0fff00000000aabbccddeeff18014001", "Inkbird", "IBT-2X",
     "tempc=28.0 tempf=82.40 tempc2=32.0 tempf2=89.60", ""},
    {"InkbirdIbt4xsProbeMissing", "13ff00000000aabbccddeeff0401f6ff58021202", "Inkbird", "IBT-4XS",
     "tempc=26.0 tempf=78.80 tempc3=60.0 tempf3=140.00 tempc4=53.0 tempf4=127.40", ""},
    {"InkbirdIbt6xs", "17ff00000000aabbccddeeffd200c800f6ffd200f6fff6ff", "Inkbird", "IBT-6XS",
     "tempc=21.0 tempf=69.80 tempc2=20.0 tempf2=68.00 tempc4=21.0 tempf4=69.80", ""},
    {"ThermoProTp357", "0d09545033353720283242353429 07ffc2100147022c", "ThermoPro", "TP357",
     "tempc=27.2 tempf=80.96 hum=71", ""},
    {"ThermoProTp357s", "0e0954503335375320283242353429 08ffc2d60043220b01", "ThermoPro", "TP357",
     "tempc=21.4 tempf=70.52 hum=67", ""},
    {"ThermoProTp358", "0d09545033353820283242353429 07ffc2f50032022c", "ThermoPro", "TP358",
     "tempc=24.5 tempf=76.10 hum=50", ""},
    {"ThermoProTp359", "0d09545033353920283242353429 07ffc2ff0035012c", "ThermoPro", "TP359",
     "tempc=25.5 tempf=77.90 hum=53", ""},
    {"ThermoProTp393", "0d09545033393320283242353429 07ffc2d40037022c", "ThermoPro", "TP393",
     "tempc=21.2 tempf=70.16 hum=55", ""},
    {"SwitchBotMeterManufacturerData", "0c09576f53656e736f72544850 0eff6909aabbccddeeff4a0109962f",
     "SwitchBot", "Meter", "tempc=22.9 tempf=73.22 hum=47", ""},
    // pySwitchbot's examples: the manufacturer data is the model its service data's type
    // byte says, never a meter by its length alone.
    {"SwitchBotMeterBothParts", "0eff6909d7c17d5deb43de03069835 09163dfd5400e4069835", "SwitchBot",
     "Meter", "tempc=24.6 tempf=76.28 hum=53 batt=100", ""},
    // The rest of SwitchBot's line, from pySwitchbot's examples and Theengs'.
    {"SwitchBotContactTimedOut", "0c163dfd6400da040046018fc4", "SwitchBot", "Contact Sensor",
     "open=true motion=false batt=90 darkness=true in_ct=3 out_ct=0 push_ct=4", ""},
    {"SwitchBotContactCounts", "0c163dfd640064440359ffff42", "SwitchBot", "Contact Sensor",
     "open=true motion=false batt=100 darkness=true in_ct=1 out_ct=0 push_ct=2", ""},
    {"SwitchBotContactMotion", "0c163dfd6440da020017005144", "SwitchBot", "Contact Sensor",
     "open=true motion=true batt=90 darkness=true in_ct=1 out_ct=0 push_ct=4", ""},
    {"SwitchBotMotionDark", "09163dfd7340e2003801", "SwitchBot", "Motion Sensor",
     "motion=true batt=98 led=false darkness=true", ""},
    {"SwitchBotMotionBright", "09163dfd7340e2002c02", "SwitchBot", "Motion Sensor",
     "motion=true batt=98 led=false darkness=false", ""},
    {"SwitchBotCurtainCalibrated", "09163dfd63c058001104", "SwitchBot", "Curtain",
     "position=0 moving=false batt=88 calibrated=true lightlevel=1", ""},
    {"SwitchBotCurtain3", "10ff6909aabbccddeeff f70700110400 49 09163dfd7bc049001104", "SwitchBot",
     "Curtain 3", "position=0 moving=false batt=73 calibrated=true lightlevel=1", ""},
    {"SwitchBotMeterPro", "10ff6909b0e9fe52dd8406640897 2c0005 06163dfd340064", "SwitchBot",
     "Meter Pro", "batt=100 tempc=23.8 tempf=74.84 hum=44", ""},
    {"SwitchBotMeterProCo2", "13ff6909b0e9fe543215b7e4079ba4003702d500 06163dfd350064", "SwitchBot",
     "Meter Pro CO2", "batt=100 tempc=27.7 tempf=81.86 hum=36 co2=725", ""},
    {"SwitchBotMeterProCo2AtItsLimit", "13ff6909b0e9fe543215b7e4079ba4003727 0f00 06163dfd350064",
     "SwitchBot", "Meter Pro CO2", "batt=100 tempc=27.7 tempf=81.86 hum=36 co2=9999", ""},
    {"SwitchBotMeterProCo2PastItsRange", "13ff6909b0e9fe543215b7e4079ba400379c4000 06163dfd350064",
     "SwitchBot", "Meter Pro CO2", "batt=100 tempc=27.7 tempf=81.86 hum=36",
     "co2 40000 ppm is outside 0..9999 ppm"},
    {"SwitchBotHub2", "14ff6909aabbccddeeff00ff66541af182079a3200 05163dfd7600", "SwitchBot",
     "Hub 2", "tempc=26.7 tempf=80.06 hum=50 lightlevel=2", ""},
    {"SwitchBotLeakDetector", "16ff6909c43430374c7a4764f96761c4083c0500000000 06163dfd260064",
     "SwitchBot", "Leak Detector", "batt=100 leak=true tamper=false lowbatt=false", ""},
    {"SwitchBotPlugMiniEu", "13ff690994a99054855e3fa1000004e600000000 07163dfd3f000000",
     "SwitchBot", "Plug Mini (EU)", "on=true", ""},
    {"SwitchBotRemote", "0716000d62205600", "SwitchBot", "Remote", "batt=86", ""},
    {"SwitchBotBlindTilt", "0eff6909fc285c366c7f0b2700a184 06163dfd780048", "SwitchBot",
     "Blind Tilt", "batt=72 tilt=0 moving=false calibrated=true lightlevel=10", ""},
    {"SwitchBotBlindTiltPastItsRange", "0eff6909fc285c366c7f0b27ffa184 06163dfd780048", "SwitchBot",
     "Blind Tilt", "batt=72 moving=true calibrated=true lightlevel=10",
     "tilt 127 % is outside 0..100 %"},
    {"SwitchBotCurtainPastItsRange", "0816000d63c0ffffa0", "SwitchBot", "Curtain",
     "moving=true calibrated=true lightlevel=10",
     "position 127 % is outside 0..100 %; batt 127 % is outside 0..100 %"},
    {"SwitchBotPresenceSensor", "0fff6909b0e9fe6c66aa06cc0456008c 0a163dfd0020640010ccc8",
     "SwitchBot", "Presence Sensor", "batt=100 motion=true led=true lightlevel=12", ""},
    {"SwitchBotOutdoorMeterBothParts", "020106 0fff6909aabbccddeeff8b0305993200 06163dfd770064",
     "SwitchBot", "Outdoor Meter", "batt=100 tempc=25.5 tempf=77.90 hum=50", ""},
    {"SwitchBotOutdoorMeterNegative", "020106 0fff6909c76b0406155e7b0605051600 06163dfd774064",
     "SwitchBot", "Outdoor Meter", "batt=100 tempc=-5.5 tempf=22.10 hum=22", ""},
    {"SwitchBotMeterServiceData", "09163dfd540064059932", "SwitchBot", "Meter",
     "tempc=25.5 tempf=77.90 hum=50 batt=100", ""},
    {"SwitchBotMeterPlusOldUuid", "0916000d690064041730", "SwitchBot", "Meter Plus",
     "tempc=-23.4 tempf=-10.12 hum=48 batt=100", ""},
    {"SwitchBotContactClosed", "0c16000d64c05c010000000000", "SwitchBot", "Contact Sensor",
     "open=false motion=true batt=92 darkness=false in_ct=0 out_ct=0 push_ct=0", ""},
    {"SwitchBotContactOpen", "0c163dfd6480d7020000000000", "SwitchBot", "Contact Sensor",
     "open=true motion=false batt=87 darkness=true in_ct=0 out_ct=0 push_ct=0", ""},
    {"SwitchBotMotion", "09163dfd73b037000045", "SwitchBot", "Motion Sensor",
     "motion=false batt=55 led=false darkness=true", ""},
    {"SwitchBotCurtain", "0816000d63805599a0", "SwitchBot", "Curtain",
     "position=25 moving=true batt=85 calibrated=false lightlevel=10", ""},
    {"Ruuvi3", "11ff990403291A1ECE1EFC18F94202CA0B53", "Ruuvi", "RuuviTag_RAWv1",
     "hum=20.5 tempc=26.30 tempf=79.340 pres=1027.66 accx=-1.000 accy=-1.726 accz=0.714 volt=2.899",
     ""},
    {"Ruuvi3Maximum", "11ff990403FF7F63FFFF7FFF7FFF7FFFFFFF", "Ruuvi", "RuuviTag_RAWv1",
     "tempc=127.99 tempf=262.382 pres=1155.35 accx=32.767 accy=32.767 accz=32.767 volt=65.535",
     "hum 127.5 % is outside 0..100 %"},
    {"Aranet4", "19ff0207210e0401000c0f016f030802681f1362012c018c00b9", "Aranet", "Aranet4",
     "co2=879 tempc=26.00 tempf=78.800 pres=804.0 hum=19 batt=98", ""},
    {"TempoDisc3in1", "11ff330117560e10177000ef01b3006c0100", "Blue Maestro", "TD3in1",
     "batt=86 tempc=23.9 tempf=75.02 hum=43.5 tempc2_dp=10.8 tempf2_dp=51.44", ""},
    {"TempoDisc3in1Negative", "11ff330116430e10061eff5d030fff400100", "Blue Maestro", "TD3in1",
     "batt=67 tempc=-16.3 tempf=2.66 hum=78.3 tempc2_dp=-19.2 tempf2_dp=-2.56", ""},
    {"TempoDisc4in1", "11ff33011b3a0e10061e00df02f727970100", "Blue Maestro", "TD4in1",
     "batt=58 tempc=22.3 tempf=72.14 hum=75.9 pres=1013.5", ""},
    {"TempoDisc1in1", "0dff33010d6402580ad100fc0100", "Blue Maestro", "TD1in1",
     "batt=100 tempc=25.2 tempf=77.36", ""},
    {"SensirionSht4x", "0bffd5060006e2e7036a1c65", "Sensirion", "SHT4X",
     "tempc=27.47 tempf=81.446 hum=43.37", ""},
    {"SensirionSht4xNegative", "0bffd5060006e2e733339dc4", "Sensirion", "SHT4X",
     "tempc=-10.00 tempf=14.000 hum=90.00", ""},
    {"SensirionScd4x", "0dffd506000ae2e733339dc4e902", "Sensirion", "SCD4X",
     "tempc=-10.00 tempf=14.000 hum=76.80 co2=745", ""},
    {"SensirionScd4xType8", "0fffd506000867355367925c0b040609", "Sensirion", "SCD4X",
     "tempc=25.63 tempf=78.139 hum=36.16 co2=1035", ""},
    {"OralBIdle", "0effdc0004710502360000000f0004", "Oral-B", "Smart toothbrush",
     "state=2 pressure=54 duration=0 mode=0", ""},
    {"OralBRunning", "0effdc000471050332010301030a04", "Oral-B", "Smart toothbrush",
     "state=3 pressure=50 duration=63 mode=1 sector=3", ""},
    {"MopekaProCheck", "0dff5900035d41a4c150a8cc0323", "Mopeka", "Pro Check",
     "tempc=25 tempf=77.0 volt=2.906 quality=3 sync=false accx=3 accy=35 batt=100 lvl_cm=15.4 "
     "lvl_in=6.07",
     ""},
    {"MopekaNoEcho", "0dff5900065d3b00001b4443109b", "Mopeka", "BottleCheck",
     "tempc=19 tempf=66.2 volt=2.906 quality=0 sync=false accx=16 accy=-101 batt=100", ""},
    {"MopekaUniversal", "0dff59000c603de1c8f2eb44ee1f", "Mopeka", "Pro Check Universal",
     "tempc=21 tempf=69.8 volt=3.000 quality=3 sync=false accx=-18 accy=31 batt=100 lvl_cm=86.6 "
     "lvl_in=34.09",
     ""},
    {"Tpms", "13ff000180eacaddeefff46503007c0c00003300", "Generic", "TPMS",
     "count=1 pres=2.22708 tempc=31.96 tempf=89.528 batt=51 alarm=false", ""},
    {"TpmsThirdWheel", "13ff000182eacaddeeff11fc0300aa0600005300", "Generic", "TPMS",
     "count=3 pres=2.61137 tempc=17.06 tempf=62.708 batt=83 alarm=false", ""},
    {"InodeElectricity", "0eff90826300f0cf0000c409820080", "iNode", "Energy Meter",
     "avg=2.376 sum=21.293 batt=70", ""},
    {"InodeLowBattery", "0eff94826300f0cf0000c409260080", "iNode", "Energy Meter",
     "avg=2.376 sum=21.293 batt=10", ""},
    {"InodeWater", "0eff90826300f0cf0000c419760080", "iNode", "Energy Meter",
     "avg=0.901 sum=8.070 batt=60", ""},
    {"OriaT301", "14ff55aa0105aabbccddeeff01070a0015e0630001", "Oria", "T301",
     "tempc=25.60 tempf=78.080 hum=56.00 batt=99", ""},
    {"OriaT201", "15ff55aa0101a4c13874b08501070a1d10f064000100", "Oria", "T201",
     "tempc=25.89 tempf=78.602 hum=43.36 batt=100", ""},
    {"QingpingAirMonitorLite", "1b16cdfd080eaabbccddeeff010422014c011204710072001302ed03",
     "Qingping", "CGDN1", "tempc=29.0 tempf=84.20 hum=33.2 pm25=113 pm10=114 co2=1005", ""},
    {"QingpingWeatherStation", "1816cdfd0809ffeeddccbbaa01040801870207024f2702015c", "Qingping",
     "CGP1W", "tempc=26.4 tempf=79.52 hum=64.7 pres=1006.3 batt=92", ""},
    {"QingpingThLite", "1416cdfd8810ffeeddccbbaa0104e8008f0302010b", "Qingping", "CGDK2",
     "tempc=23.2 tempf=73.76 hum=91.1 batt=11", ""},
    {"QingpingAlarmClock", "1416cdfd080caffd50342d5801040a017f0202012a", "Qingping", "CGD1",
     "tempc=26.6 tempf=79.88 hum=63.9 batt=42", ""},
    {"QingpingMotionLight", "1716cdfd8812ffeeddccbbaa0201640f01c4090405020000", "Qingping", "CGPR1",
     "batt=100 packet=196 lux=517", ""},
    {"QingpingCutObject", "1016cdfd080eaabbccddeeff0104220112", "Qingping", "CGDN1", "", ""},
    {"CggAtc1441", "0b094347475f313233334443 10161a18582d341233dc00e03e490b2c2e", "Qingping",
     "CGG1_ATC1441", "tempc=22.4 tempf=72.32 hum=62 batt=73 volt=2.860", ""},
    {"CggPvvx", "0b094347475f313233334443 12161a18dc3312342d582f09aa173d0b4b7c05", "Qingping",
     "CGG1_PVVX", "tempc=23.51 tempf=74.318 hum=60.58 volt=2.877 batt=75", ""},
    {"Cgdk2Pvvx", "0d094347444b325f313233334443 12161a18ffe51e12342df8080611920b649905", "Qingping",
     "CGDK2_PVVX", "tempc=22.96 tempf=73.328 hum=43.58 volt=2.962 batt=100", ""},
    {"Cgdk2Atc1441", "0d094347444b325f313233334443 10161a182d34121ee5ff00e62b640b71c0", "Qingping",
     "CGDK2_ATC1441", "tempc=23.0 tempf=73.40 hum=43 batt=100 volt=2.929", ""},
    {"Lywsd03mmcAtcFromTheengs", "0b094154435f383030303231 10161a18a4c138d5d49801453e510b7b62",
     "Xiaomi", "LYWSD03MMC_ATC", "tempc=32.5 tempf=90.50 hum=62 batt=81 volt=2.939", ""},
    {"Lywsd03mmcPvvxFromTheengs", "0b094154435f383030303231 12161a185601cf38c1a44008bd13470c64cc0f",
     "Xiaomi", "LYWSD03MMC_PVVX", "tempc=21.12 tempf=70.016 hum=50.53 volt=3.143 batt=100", ""},
    {"MiScale", "0d161d18223e30e607020e10293a", "Xiaomi", "XMTZC01HM", "weight=61.75", ""},
    {"MiScaleObject", "0d161d18627607e607020e10293a", "Xiaomi", "XMTZC01HM", "weight=9.55", ""},
    {"MiBodyScale2", "10161b180226e607020e10293af7019a38", "Xiaomi", "XMTZC02HM",
     "weight=72.45 impedance=503", ""},
    {"MiBodyScale2NoImpedance", "10161b180224e607020e10293a00009a38", "Xiaomi", "XMTZC02HM",
     "weight=72.45", ""},
    {"KkmK6p", "0c16aafe2101070e5b154f2169", "KKM", "K6P",
     "volt=3.675 tempc=21.31 tempf=70.355 hum=33.41", ""},
    {"KkmK9", "1216aafe21010f0e5befbb42d1ffc200000407", "KKM", "K9",
     "volt=3.675 tempc=-16.27 tempf=2.715 hum=66.82 accx=-62 accy=0 accz=1031", ""},
    {"EddystoneTlm", "020106 0303aafe 1116aafe20000bb8180000000102000000a0", "Google",
     "Eddystone TLM", "volt=3.000 tempc=24.00 tempf=75.200 count=258 time=16.0", ""},
    {"Ibeacon", "1aff4c000215426c7565436861726d426561636f6e730efe1355c5", "Apple", "iBeacon",
     "major=3838 minor=4949 txpower=-59", ""},
    {"SwitchBotBotOff", "0616000d48d0db", "SwitchBot", "Bot", "on=false batt=91", ""},
    {"SwitchBotBotOn", "0616000d4890cc", "SwitchBot", "Bot", "on=true batt=76", ""},
    {"ThermoBeacon", "15ff100000001a110000f770580cf5016c0443090000", "ThermoBeacon", "WS02/WS08",
     "volt=3.160 tempc=31.31 tempf=88.362 hum=70.75 time=2371", ""},
    {"ThermoBeaconSecondCompany", "15ff11000000ae0a000023dcb80b92017c03cdbb0300", "ThermoBeacon",
     "WS02/WS08", "volt=3.000 tempc=25.12 tempf=77.225 hum=55.75 time=244685", ""},
    {"Bparasite", "13161a1810c30c1c6400e6667fffaabbccddeeff", "b-parasite", "BPv1.0-1.2",
     "tempc=25.60 tempf=78.080 hum=90.00 moi=50.00 volt=3.100", ""},
    {"BparasiteWithLight", "15161a1811c30b8658aca6666b85aabbccddeeff30d4", "b-parasite",
     "BPv1.0-1.2", "tempc=22.70 tempf=72.860 hum=65.00 moi=42.00 lux=12500 volt=2.950", ""},
    {"AprilBrotherN03", "10ffab03aabbccddeeff64ebff7f005e01", "April Brother", "N03",
     "tempc=-2.625 tempf=27.2750 hum=63.5 lux=350 batt=100", ""},
    {"Tilt", "050954696c74 1aff4c000215a495bb10c5b14b44b5121370f02d74de004403f8c5", "Tilt",
     "Hydrometer", "tempc=20.0 tempf=68.00 gravity=1.016 txpower=-59", ""},
    // tilt-ble's examples of the Tilt and the Tilt Pro, and a Pro past any brew.
    {"TiltGreen", "1aff4c000215a495bb20c5b14b44b5121370f02d74de0040041c50", "Tilt", "Hydrometer",
     "tempc=17.8 tempf=64.00 gravity=1.052 txpower=80", ""},
    {"TiltPro", "1aff4c000215a495bb30c5b14b44b5121370f02d74de020e2905c5", "Tilt", "Hydrometer Pro",
     "tempc=11.44 tempf=52.600 gravity=1.0501 txpower=-59", ""},
    {"TiltProBelowFreezing", "1aff4c000215a495bb30c5b14b44b5121370f02d74de01362905c5", "Tilt",
     "Hydrometer Pro", "tempc=-0.56 tempf=31.000 gravity=1.0501 txpower=-59", ""},
    {"TiltProOutOfRange", "1aff4c000215a495bb30c5b14b44b5121370f02d74deffffffffc5", "Tilt",
     "Hydrometer Pro", "gravity=6.5535 txpower=-59", "tempc 3623.06 °C is outside -100..150 °C"},
    {"JaaleeF525", "1bff4c000215ebefd08370a247c89837e7b5634df52567f857becb64", "Jaalee", "F525",
     "tempc=26.07 tempf=78.932 hum=34.27 batt=100", ""},
};

TEST_P(SensorVectors, GivesTheDocumentedValues) {
    const SensorCase& c = GetParam();
    const DecodedBlock decoded = DecodeBlock(Hex(c.advert));
    ASSERT_TRUE(decoded.found);
    EXPECT_STREQ(decoded.reading.brand, c.brand);
    EXPECT_STREQ(decoded.reading.model, c.model);
    EXPECT_EQ(ValuesText(decoded.reading), c.values);
    EXPECT_EQ(Joined(decoded.reading.dropped), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Models, SensorVectors, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every value of `part` is one of `whole`'s, with the same number.
void ExpectValuesAmong(const SensorReading& part, const SensorReading& whole, const char* name) {
    for (const SensorValue& value : part.values) {
        bool among = false;
        for (const SensorValue& known : whole.values)
            among |= std::string(known.key) == value.key && known.number == value.number;
        EXPECT_TRUE(among) << name << ": " << value.key << "=" << value.number;
    }
}

// A cut advert gives no value, or only the values the whole one gives: never one read from
// past its end or from the wrong place. Both the block and the sensor's own structure are
// cut, the latter with its length byte saying so, as a sender of a shorter payload would.
TEST(SensorTruncation, CutAdvertsGiveNoWrongValue) {
    for (const SensorCase& c : kCases) {
        const std::vector<uint8_t> whole = Hex(c.advert);
        const DecodedBlock full = DecodeBlock(whole);
        for (size_t size = 0; size < whole.size(); ++size) {
            // The block's heap copy is exactly `size` long, so that a read past it is seen
            // by the sanitizers.
            const DecodedBlock cut =
                DecodeBlock(std::vector<uint8_t>(whole.begin(), whole.begin() + size));
            if (cut.found && std::string(cut.reading.model) == c.model)
                ExpectValuesAmong(cut.reading, full.reading, c.name);
        }
        // The last structure is the sensor's in every case.
        Dissection dissection;
        DissectAdvData(whole.data(), whole.size(), dissection);
        const size_t start = dissection.structures.back().offset;
        for (size_t length = 0; start + 1 + length < whole.size(); ++length) {
            std::vector<uint8_t> shorter(whole.begin(), whole.begin() + start + 1 + length);
            shorter[start] = uint8_t(length);
            const DecodedBlock cut = DecodeBlock(shorter);
            if (cut.found && std::string(cut.reading.model) == c.model)
                ExpectValuesAmong(cut.reading, full.reading, c.name);
        }
    }
}

TEST(SensorDecoder, OtherAdvertsAreNoSensor) {
    const char* const kAdverts[] = {
        "",
        "020106",
        "020106 0303aafe 1116aafe 10f8 03676f6f676c6500",  // Eddystone-URL
        "05ff9904 0512",                                   // Ruuvi too short for format 5
        "1bff9904 0612fc5394c37c0004fffc040cac364200cdcbb8334c884f",  // unknown format byte
        "09ff8aec0003519e6400",                                       // another company
        // SwitchBot's Blind Tilt and Presence Sensor heard without their service data:
        // their manufacturer data has a meter's length but no meter's name.
        "0eff6909fc285c366c7f0b2700a184",
        "0fff6909b0e9fe6c66aa06cc0456008c",
        // A Blind Tilt whose manufacturer data comes with a Meter's type byte is no Meter's.
        "0eff6909fc285c366c7f0b2700a184 06163dfd790048",
    };
    for (const char* advert : kAdverts) {
        const DecodedBlock decoded = DecodeBlock(Hex(advert));
        EXPECT_FALSE(decoded.found) << advert;
        EXPECT_FALSE(decoded.reading.Recognised()) << advert;
        EXPECT_TRUE(decoded.reading.values.empty()) << advert;
    }
}

// A row that reads past the largest payload it accepts, or tests a byte the smallest may
// lack, is a typo in the table: its value or its model would silently never show.
TEST(SensorTable, EveryRowReadsInsideItsPayload) {
    const sensors::ModelRow* rows = sensors::Models();
    for (size_t k = 0; k < sensors::RowCount(); ++k) {
        const sensors::ModelRow& row = rows[k];
        SCOPED_TRACE(std::string(row.brand) + " " + row.model);
        EXPECT_LE(row.minSize, row.maxSize);
        for (uint8_t f = 0; f < row.fixedCount; ++f)
            EXPECT_LT(row.fixed[f].offset, row.minSize);
        for (uint8_t v = 0; v < row.valueCount; ++v) {
            const sensors::ValueLayout& value = row.values[v];
            if (value.key[0] == 0)
                continue;
            EXPECT_GE(value.width, 1) << value.key;
            EXPECT_LE(value.width, 4) << value.key;
            EXPECT_LE(value.offset + value.width, row.maxSize) << value.key;
            if (value.condMask) {
                EXPECT_LT(value.condOffset, row.minSize) << value.key;
            }
        }
    }
}

TEST(SensorDecoder, ModelsAreCountedFromTheTable) {
    std::set<std::string> models;
    for (const SensorCase& c : kCases)
        models.insert(std::string(c.brand) + " " + c.model);
    EXPECT_GE(SensorModelCount(), models.size());
}

}  // namespace
}  // namespace quorrel
