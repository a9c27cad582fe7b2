// SPDX-License-Identifier: GPL-3.0-or-later
// The device models the decoders know, one row each. docs/sensors.md says where each
// family's layout was taken from. Offsets count from the payload: after the company
// identifier for manufacturer data, after the 16-bit UUID for service data, and from the
// first byte for the makers that put readings where the company identifier belongs.
#include "dissect/sensors/sensor_table.h"

namespace quorrel::sensors {
namespace {

constexpr auto kMfr = Carrier::kManufacturer;
constexpr auto kAny = Carrier::kAnyCompany;
constexpr auto kSvc = Carrier::kServiceData;
constexpr auto kPackedTemp = Transform::kGoveePackedTemp;
constexpr auto kPackedHum = Transform::kGoveePackedHum;

// --- Xiaomi thermometers on the custom firmwares (service data 0x181A) ---

// ATC1441: address, then big-endian values in tenths of a degree and whole percents.
constexpr ValueLayout kAtc1441[] = {
    V("tempc", "°C", 6, 2).Be().Signed().Scale(0.1, 1),
    V("hum", "%", 8, 1),
    V("batt", "%", 9, 1),
    V("volt", "V", 10, 2).Be().Scale(0.001, 3),
};

// pvvx: address reversed, then little-endian hundredths.
constexpr ValueLayout kPvvx[] = {
    V("tempc", "°C", 6, 2).Signed().Scale(0.01, 2),
    V("hum", "%", 8, 2).Scale(0.01, 2),
    V("volt", "V", 10, 2).Scale(0.001, 3),
    V("batt", "%", 12, 1),
};

// --- Govee (company 0xEC88 and others; readings packed in three bytes) ---

constexpr ValueLayout kGoveePacked1[] = {
    V("tempc", "°C", 1, 3).Be().Tf(kPackedTemp).Scale(0.1, 1),
    V("hum", "%", 1, 3).Be().Tf(kPackedHum).Scale(0.1, 1),
    V("batt", "%", 4, 1),
};

// --- Ruuvi (company 0x0499) ---

// Data format 5 ("RAWv2"): big-endian, each value's all-ones or minimum means not measured.
constexpr ValueLayout kRuuvi5[] = {
    V("tempc", "°C", 1, 2).Be().Signed().Invalid(-32768).Scale(0.005, 3),
    V("hum", "%", 3, 2).Be().Invalid(0xFFFF).Scale(0.0025, 2),
    V("pres", "hPa", 5, 2).Be().Invalid(0xFFFF).Scale(0.01, 2).Add(500),
    V("accx", "g", 7, 2).Be().Signed().Invalid(-32768).Scale(0.001, 3),
    V("accy", "g", 9, 2).Be().Signed().Invalid(-32768).Scale(0.001, 3),
    V("accz", "g", 11, 2).Be().Signed().Invalid(-32768).Scale(0.001, 3),
    V("volt", "V", 13, 2).Be().Bits(5, 0x7FF).Invalid(0x7FF).Scale(0.001, 3).Add(1.6),
    V("tx", "dBm", 13, 2).Be().Bits(0, 0x1F).Invalid(0x1F).Scale(2, 0).Add(-40),
    V("mov", "", 15, 1).Invalid(0xFF),
    V("seq", "", 16, 2).Be().Invalid(0xFFFF),
};

// --- part B families ---

// Govee meat thermometers: readings where the company identifier belongs (the identifier
// changes from device to device), so the offsets count from its first byte. Each probe and
// its alarm are big-endian hundredths of a degree; all ones is an unplugged probe or an
// alarm not set.
constexpr ValueLayout kGoveeMeat1[] = {
    V("tempc1", "°C", 10, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
    V("tempc1_alarm", "°C", 12, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
};
// Two probes with a byte between them (H5182).
constexpr ValueLayout kGoveeMeat2[] = {
    V("tempc1", "°C", 10, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
    V("tempc1_alarm", "°C", 12, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
    V("tempc2", "°C", 15, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
    V("tempc2_alarm", "°C", 17, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
};
// Four probes, two per advert: the low six bits of byte 8 say which pair (1 for probes 1
// and 2, 2 for probes 3 and 4).
constexpr ValueLayout kGoveeMeat4[] = {
    V("tempc1", "°C", 10, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 1),
    V("tempc1_alarm", "°C", 12, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 1),
    V("tempc2", "°C", 15, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 1),
    V("tempc2_alarm", "°C", 17, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 1),
    V("tempc3", "°C", 10, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 2),
    V("tempc3_alarm", "°C", 12, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 2),
    V("tempc4", "°C", 15, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 2),
    V("tempc4_alarm", "°C", 17, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 2),
};
// Two probes, each followed by two more bytes (H5185).
constexpr ValueLayout kGovee5185[] = {
    V("tempc1", "°C", 10, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
    V("tempc1_alarm", "°C", 12, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
    V("tempc2", "°C", 16, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
    V("tempc2_alarm", "°C", 18, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
};
// One probe and the display's own thermometer (H5191).
constexpr ValueLayout kGovee5191[] = {
    V("tempc1", "°C", 10, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
    V("tempc1_alarm", "°C", 12, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300),
    V("tempc", "°C", 16, 2).Be().Signed().Invalid(-1).Scale(0.01, 2),
};
// Four probes, two per advert as the H5184's, each with a high and a low alarm (H5198).
constexpr ValueLayout kGovee5198[] = {
    V("tempc1", "°C", 10, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 1),
    V("tempc1_alarm", "°C", 12, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 1),
    V("tempc1_alarm_low", "°C", 14, 2)
        .Be()
        .Signed()
        .Invalid(-1)
        .Scale(0.01, 2)
        .Max(300)
        .If(8, 0x3F, 1),
    V("tempc2", "°C", 16, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 1),
    V("tempc2_alarm", "°C", 18, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 1),
    V("tempc2_alarm_low", "°C", 20, 2)
        .Be()
        .Signed()
        .Invalid(-1)
        .Scale(0.01, 2)
        .Max(300)
        .If(8, 0x3F, 1),
    V("tempc3", "°C", 10, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 2),
    V("tempc3_alarm", "°C", 12, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 2),
    V("tempc3_alarm_low", "°C", 14, 2)
        .Be()
        .Signed()
        .Invalid(-1)
        .Scale(0.01, 2)
        .Max(300)
        .If(8, 0x3F, 2),
    V("tempc4", "°C", 16, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 2),
    V("tempc4_alarm", "°C", 18, 2).Be().Signed().Invalid(-1).Scale(0.01, 2).Max(300).If(8, 0x3F, 2),
    V("tempc4_alarm_low", "°C", 20, 2)
        .Be()
        .Signed()
        .Invalid(-1)
        .Scale(0.01, 2)
        .Max(300)
        .If(8, 0x3F, 2),
};

// A Govee meat thermometer heard without its name: the company identifier it uses, in the
// payload's first two bytes, and the fixed bytes 01 00 01 01 after the next.
template <size_t N>
constexpr ModelRow GoveeMeatById(const char* model, uint8_t size, uint16_t company,
                                 const ValueLayout (&values)[N]) {
    return M("Govee", model, Carrier::kAnyCompany, 0, size, size)
        .Fix(0, uint8_t(company))
        .Fix(1, uint8_t(company >> 8))
        .Fix(3, 0x01)
        .Fix(5, 0x01)
        .Values(values)
        .Alias();
}

// Inkbird's 18-byte sensors (company 0x2449): little-endian tenths, a humidity of 0 on the
// models without a hygrometer, then the battery.
constexpr ValueLayout kInkbird18[] = {
    V("tempc", "°C", 4, 2).Signed().Scale(0.1, 1),
    V("hum", "%", 6, 2).Invalid(0).Scale(0.1, 1),
    V("batt", "%", 8, 1),
};
// Inkbird IAM-T2 (company 0x3254): the address, a status byte whose bit 1 says the
// temperature is in tenths of a degree Fahrenheit rather than Celsius, then big-endian
// temperature, humidity in tenths and CO2.
constexpr ValueLayout kInkbirdIamT2[] = {
    V("tempc", "°C", 8, 2).Be().Signed().Scale(0.1, 1).If(7, 0x02, 0x00),
    V("tempc", "°C", 8, 2).Be().Signed().Scale(1.0 / 18, 1).Add(-160.0 / 9).If(7, 0x02, 0x02),
    V("hum", "%", 10, 2).Be().Scale(0.1, 1),
    V("co2", "ppm", 12, 2).Be(),
};

// Xiaomi's HHCCJCY10 plant sensor (the Tuya-made Mi Flora, service data 0xFD50): moisture,
// then big-endian temperature in tenths, illuminance in three bytes, battery, conductivity.
constexpr ValueLayout kMiFloraTuya[] = {
    V("tempc", "°C", 1, 2).Be().Signed().Scale(0.1, 1),
    V("moi", "%", 0, 1),
    V("lux", "lx", 3, 3).Be(),
    V("fer", "µS/cm", 7, 2).Be(),
    V("batt", "%", 6, 1),
};

// ThermoBeacon's second advert: the highest and lowest temperatures in sixteenths, each
// with the device's uptime in seconds when it was reached.
constexpr ValueLayout kThermoBeaconMaxMin[] = {
    V("tempc_max", "°C", 8, 2).Signed().Scale(1.0 / 16, 2),
    V("time_max", "s", 10, 4),
    V("tempc_min", "°C", 14, 2).Signed().Scale(1.0 / 16, 2),
    V("time_min", "s", 16, 4),
};

// The same ATC1441 and pvvx layouts on other thermometers, told apart by their name.
// (The rows above take any name: the firmwares let users rename their devices.)

// H5074: little-endian hundredths.
constexpr ValueLayout kGovee5074[] = {
    V("tempc", "°C", 1, 2).Signed().Scale(0.01, 2),
    V("hum", "%", 3, 2).Scale(0.01, 2),
    V("batt", "%", 5, 1),
};

// H5100 family under company 0x0001: two fixed bytes, then the packed readings.
constexpr ValueLayout kGoveePacked2[] = {
    V("tempc", "°C", 2, 3).Be().Tf(kPackedTemp).Scale(0.1, 1),
    V("hum", "%", 2, 3).Be().Tf(kPackedHum).Scale(0.1, 1),
    V("batt", "%", 5, 1),
};

// H5106: temperature, humidity and PM2.5 as decimal digits of one big-endian number whose
// top bit is the temperature's sign, not a digit.
constexpr ValueLayout kGovee5106[] = {
    V("tempc", "°C", 2, 4).Be().SignedDigits(1000000, 0).Scale(0.1, 1),
    V("hum", "%", 2, 4).Be().Bits(0, 0x7FFFFFFF).Digits(1000, 1000).Scale(0.1, 1),
    V("pm25", "µg/m³", 2, 4).Be().Bits(0, 0x7FFFFFFF).Digits(1, 1000),
};

// H5179: four fixed bytes, then little-endian hundredths.
constexpr ValueLayout kGovee5179[] = {
    V("tempc", "°C", 4, 2).Signed().Scale(0.01, 2),
    V("hum", "%", 6, 2).Scale(0.01, 2),
    V("batt", "%", 8, 1),
};

// H5055 grill thermometer: two probes per advert, the pair named by bits 6-7 of byte 5.
constexpr ValueLayout kGovee5055[] = {
    V("batt", "%", 4, 1),
    V("tempc1", "°C", 7, 2).Signed().Invalid(-1).Max(300).If(5, 0xC0, 0x00),
    V("tempc2", "°C", 14, 2).Signed().Invalid(-1).Max(300).If(5, 0xC0, 0x00),
    V("tempc3", "°C", 7, 2).Signed().Invalid(-1).Max(300).If(5, 0xC0, 0x40),
    V("tempc4", "°C", 14, 2).Signed().Invalid(-1).Max(300).If(5, 0xC0, 0x40),
    V("tempc5", "°C", 7, 2).Signed().Invalid(-1).Max(300).If(5, 0xC0, 0x80),
    V("tempc6", "°C", 14, 2).Signed().Invalid(-1).Max(300).If(5, 0xC0, 0x80),
};

// --- Inkbird ---

// IBS-TH1/TH2: readings where the company identifier belongs; a humidity of 0 is the
// temperature-only models' "none".
constexpr ValueLayout kInkbirdTh[] = {
    V("tempc", "°C", 0, 2).Signed().Scale(0.01, 2),
    V("hum", "%", 2, 2).Invalid(0).Scale(0.01, 2),
    V("extprobe", "", 4, 1).Bool(),
    V("batt", "%", 7, 1),
};

// IBT grill thermometers: the address, then each probe in tenths; 0xFFF6 is no probe.
constexpr ValueLayout kInkbirdIbt2[] = {
    V("tempc", "°C", 8, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
    V("tempc2", "°C", 10, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
};
constexpr ValueLayout kInkbirdIbt4[] = {
    V("tempc", "°C", 8, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
    V("tempc2", "°C", 10, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
    V("tempc3", "°C", 12, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
    V("tempc4", "°C", 14, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
};
constexpr ValueLayout kInkbirdIbt6[] = {
    V("tempc", "°C", 8, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
    V("tempc2", "°C", 10, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
    V("tempc3", "°C", 12, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
    V("tempc4", "°C", 14, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
    V("tempc5", "°C", 16, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
    V("tempc6", "°C", 18, 2).Signed().Invalid(-10).Scale(0.1, 1).Max(300),
};

// --- ThermoPro: readings where the company identifier's second byte belongs ---
constexpr ValueLayout kThermoPro[] = {
    V("tempc", "°C", 1, 2).Signed().Scale(0.1, 1),
    V("hum", "%", 3, 1),
};

// --- SwitchBot (service data 0xFD3D, formerly 0x0D00; byte 0 is the device type) ---
// The device type is bits 0-6 of byte 0; a lower and an upper case letter are one model in
// its two advertising modes (constant and pairing), so the rows mask bit 5 as well.
constexpr uint8_t kSwitchBotType = 0x5F;
constexpr ValueLayout kSwitchBotMeter[] = {
    V("tempc", "°C", 3, 2).Be().Tf(Transform::kSwitchBotTemp).Scale(1, 1),
    V("hum", "%", 5, 1).Bits(0, 0x7F),
    V("batt", "%", 2, 1).Bits(0, 0x7F),
};
// The meters' manufacturer data (company 0x0969): the address, then the same readings.
constexpr ValueLayout kSwitchBotMeterMfr[] = {
    V("tempc", "°C", 8, 2).Be().Tf(Transform::kSwitchBotTemp).Scale(1, 1),
    V("hum", "%", 10, 1).Bits(0, 0x7F),
};
// The Meter Pro CO2's, with the CO2 after them; past the sensor's 9999 ppm is no reading.
constexpr ValueLayout kSwitchBotMeterCo2Mfr[] = {
    V("tempc", "°C", 8, 2).Be().Tf(Transform::kSwitchBotTemp).Scale(1, 1),
    V("hum", "%", 10, 1).Bits(0, 0x7F),
    V("co2", "ppm", 13, 2).Be().Max(9999),
};
// The Hub 2's: a status byte whose low five bits are the light level, then the readings.
constexpr ValueLayout kSwitchBotHub2Mfr[] = {
    V("tempc", "°C", 13, 2).Be().Tf(Transform::kSwitchBotTemp).Scale(1, 1),
    V("hum", "%", 15, 1).Bits(0, 0x7F),
    V("lightlevel", "", 12, 1).Bits(0, 0x1F),
};
constexpr ValueLayout kSwitchBotBattery[] = {
    V("batt", "%", 2, 1).Bits(0, 0x7F),
};
// The contact sensor: the door's state (closed, open, open too long), the light (bit 0 set
// when bright), and the counts of entries, exits (two bits each) and button presses (four
// bits), each counting round.
constexpr ValueLayout kSwitchBotContact[] = {
    V("open", "", 3, 1).Bits(1, 0x3).Tf(Transform::kNonZero).Bool(),
    V("motion", "", 1, 1).Bits(6, 0x1).Bool(),
    V("batt", "%", 2, 1).Bits(0, 0x7F),
    V("darkness", "", 3, 1).Bits(0, 0x1).Scale(-1, 0).Add(1).Bool(),
    V("in_ct", "", 8, 1).Bits(6, 0x3),
    V("out_ct", "", 8, 1).Bits(4, 0x3),
    V("push_ct", "", 8, 1).Bits(0, 0xF),
};
// The motion sensor: its LED's setting and the light (01 dark, 10 bright) in byte 5.
constexpr ValueLayout kSwitchBotMotion[] = {
    V("motion", "", 1, 1).Bits(6, 0x1).Bool(),
    V("batt", "%", 2, 1).Bits(0, 0x7F),
    V("led", "", 5, 1).Bits(5, 0x1).Bool(),
    V("darkness", "", 5, 1).Bits(0, 0x1).Bool(),
};
// In its switch mode, bit 6 is set while the Bot is off.
constexpr ValueLayout kSwitchBotBot[] = {
    V("on", "", 1, 1).Bits(6, 0x1).Scale(-1, 0).Add(1).Bool().If(1, 0x80, 0x80),
    V("batt", "%", 2, 1).Bits(0, 0x7F),
};
// The Blind Tilt's manufacturer data: the address, a sequence number, the calibration
// flag, the tilt with its moving bit, and the light level in the next byte's top nibble.
constexpr ValueLayout kSwitchBotBlindTiltMfr[] = {
    V("tilt", "%", 8, 1).Bits(0, 0x7F).Max(100),
    V("moving", "", 8, 1).Bits(7, 0x1).Bool(),
    V("calibrated", "", 7, 1).Bits(0, 0x1).Bool(),
    V("lightlevel", "", 9, 1).Bits(4, 0xF),
};
// The Presence Sensor's manufacturer data: the address, a sequence number, then motion
// and the LED and light level.
constexpr ValueLayout kSwitchBotPresenceMfr[] = {
    V("motion", "", 7, 1).Bits(6, 0x1).Bool(),
    V("led", "", 11, 1).Bits(7, 0x1).Bool(),
    V("lightlevel", "", 11, 1).Bits(0, 0x1F),
};
// The Leak Detector's manufacturer data: the address, a sequence number, the battery with
// its low flag, then the leak and tamper flags.
constexpr ValueLayout kSwitchBotLeakMfr[] = {
    V("batt", "%", 7, 1).Bits(0, 0x7F),
    V("leak", "", 8, 1).Bits(0, 0x1).Bool(),
    V("tamper", "", 8, 1).Bits(1, 0x1).Bool(),
    V("lowbatt", "", 7, 1).Bits(7, 0x1).Bool(),
};
// The Plug Mini (EU)'s manufacturer data: the address, a sequence number, then bit 7 set
// while it is on.
constexpr ValueLayout kSwitchBotPlugEuMfr[] = {
    V("on", "", 7, 1).Bits(7, 0x1).Bool(),
};
// Curtains: the calibration flag, the position with its moving bit, and the light level.
constexpr ValueLayout kSwitchBotCurtain[] = {
    V("position", "%", 3, 1).Bits(0, 0x7F).Max(100),
    V("moving", "", 3, 1).Bits(7, 0x1).Bool(),
    V("batt", "%", 2, 1).Bits(0, 0x7F),
    V("calibrated", "", 1, 1).Bits(6, 0x1).Bool(),
    V("lightlevel", "", 4, 1).Bits(4, 0xF),
};

// Ruuvi data format 3 ("RAWv1"): humidity in half percents, temperature as sign,
// whole degrees and hundredths.
constexpr ValueLayout kRuuvi3[] = {
    V("hum", "%", 1, 1).Scale(0.5, 1),
    V("tempc", "°C", 2, 2).Be().Tf(Transform::kRuuvi3Temp).Scale(1, 2),
    V("pres", "hPa", 4, 2).Be().Scale(0.01, 2).Add(500),
    V("accx", "g", 6, 2).Be().Signed().Scale(0.001, 3),
    V("accy", "g", 8, 2).Be().Signed().Scale(0.001, 3),
    V("accz", "g", 10, 2).Be().Signed().Scale(0.001, 3),
    V("volt", "V", 12, 2).Be().Scale(0.001, 3),
};

// --- Aranet4 (company 0x0702), with its smart home integration switched on ---
constexpr ValueLayout kAranet4[] = {
    V("co2", "ppm", 8, 2),
    V("tempc", "°C", 10, 2).Scale(0.05, 2),
    V("pres", "hPa", 12, 2).Scale(0.1, 1),
    V("hum", "%", 14, 1),
    V("batt", "%", 15, 1),
};

// --- Blue Maestro Tempo Disc (company 0x0133): big-endian tenths after a header ---
constexpr ValueLayout kTempoDisc1[] = {
    V("batt", "%", 1, 1),
    V("tempc", "°C", 6, 2).Be().Signed().Scale(0.1, 1),
};
constexpr ValueLayout kTempoDisc3[] = {
    V("batt", "%", 1, 1),
    V("tempc", "°C", 6, 2).Be().Signed().Scale(0.1, 1),
    V("hum", "%", 8, 2).Be().Scale(0.1, 1),
    V("tempc2_dp", "°C", 10, 2).Be().Signed().Scale(0.1, 1),
};
constexpr ValueLayout kTempoDisc4[] = {
    V("batt", "%", 1, 1),
    V("tempc", "°C", 6, 2).Be().Signed().Scale(0.1, 1),
    V("hum", "%", 8, 2).Be().Scale(0.1, 1),
    V("pres", "hPa", 10, 2).Be().Scale(0.1, 1),
};

// --- Sensirion gadgets (company 0x06D5): byte 1 is the sample type ---
// Temperature and humidity over the sensors' 16-bit ranges: -45 + 175 x / 65535 °C.
constexpr double kSensirionT = 175.0 / 65535;
constexpr ValueLayout kSensirionSht4x[] = {
    V("tempc", "°C", 4, 2).Scale(kSensirionT, 2).Add(-45),
    V("hum", "%", 6, 2).Scale(125.0 / 65535, 2).Add(-6),
};
constexpr ValueLayout kSensirionSht3x[] = {
    V("tempc", "°C", 4, 2).Scale(kSensirionT, 2).Add(-45),
    V("hum", "%", 6, 2).Scale(100.0 / 65535, 2),
};
constexpr ValueLayout kSensirionScd4x[] = {
    V("tempc", "°C", 4, 2).Scale(kSensirionT, 2).Add(-45),
    V("hum", "%", 6, 2).Scale(100.0 / 65535, 2),
    V("co2", "ppm", 8, 2),
};

// --- Oral-B toothbrushes (company 0x00DC) ---
constexpr ValueLayout kOralB[] = {
    V("state", "", 3, 1),
    V("pressure", "", 4, 1),
    V("duration", "s", 5, 2).Be().Tf(Transform::kMinutesSeconds),
    V("mode", "", 7, 1),
    V("sector", "", 8, 1).Invalid(0x0F),
};

// --- Mopeka tank sensors (company 0x0059); the level needs code ---
constexpr ValueLayout kMopeka[] = {
    V("tempc", "°C", 2, 1).Bits(0, 0x7F).Add(-40),
    V("volt", "V", 1, 1).Bits(0, 0x7F).Scale(1.0 / 32, 3),
    V("quality", "", 4, 1).Bits(6, 0x3),
    V("sync", "", 2, 1).Bits(7, 0x1).Bool(),
    V("accx", "", 8, 1).Signed(),
    V("accy", "", 9, 1).Signed(),
};

// --- Tyre pressure sensors (company 0x0100): the address, whose first byte numbers the
// wheel, then pressure in pascals and temperature in hundredths ---
constexpr ValueLayout kTpms[] = {
    V("count", "", 0, 1).Bits(0, 0x7F).Add(1),
    V("pres", "bar", 6, 4).Scale(0.00001, 5),
    V("tempc", "°C", 10, 4).Signed().Scale(0.01, 2),
    V("batt", "%", 14, 1),
    V("alarm", "", 15, 1).Tf(Transform::kNonZero).Bool(),
};

// --- Xiaomi scales: weight in 5 g steps in kilograms, or 10 g steps in pounds ---
constexpr ValueLayout kMiScale1[] = {
    V("weight", "kg", 1, 2).Scale(0.005, 2).If(0, 0x11, 0x00),
    V("weight", "lb", 1, 2).Scale(0.01, 2).If(0, 0x01, 0x01),
};
constexpr ValueLayout kMiScale2[] = {
    V("weight", "kg", 11, 2).Scale(0.005, 2).If(0, 0x01, 0x00),
    V("weight", "lb", 11, 2).Scale(0.01, 2).If(0, 0x01, 0x01),
    V("impedance", "Ω", 9, 2).If(1, 0x02, 0x02),
};

// --- Beacons that carry a reading ---
constexpr ValueLayout kIbeacon[] = {
    V("major", "", 18, 2).Be(),
    V("minor", "", 20, 2).Be(),
    V("txpower", "dBm", 22, 1).Signed(),
};
constexpr ValueLayout kEddystoneTlm[] = {
    V("volt", "V", 2, 2).Be().Invalid(0).Scale(0.001, 3),
    V("tempc", "°C", 4, 2).Be().Signed().Invalid(-32768).Scale(1.0 / 256, 2),
    V("count", "", 6, 4).Be(),
    V("time", "s", 10, 4).Be().Scale(0.1, 1),
};
// KKM's sensor frame beside Eddystone's: battery, then 8.8 fixed-point readings.
constexpr ValueLayout kKkmK6p[] = {
    V("volt", "V", 3, 2).Be().Scale(0.001, 3),
    V("tempc", "°C", 5, 2).Be().Signed().Scale(1.0 / 256, 2),
    V("hum", "%", 7, 2).Be().Scale(1.0 / 256, 2),
};
constexpr ValueLayout kKkmK9[] = {
    V("volt", "V", 3, 2).Be().Scale(0.001, 3),
    V("tempc", "°C", 5, 2).Be().Signed().Scale(1.0 / 256, 2),
    V("hum", "%", 7, 2).Be().Scale(1.0 / 256, 2),
    V("accx", "mg", 9, 2).Be().Signed(),
    V("accy", "mg", 11, 2).Be().Signed(),
    V("accz", "mg", 13, 2).Be().Signed(),
};

// --- Oria (company 0xAA55): big-endian hundredths after the address ---
constexpr ValueLayout kOria[] = {
    V("tempc", "°C", 10, 2).Be().Signed().Scale(0.01, 2),
    V("hum", "%", 12, 2).Be().Scale(0.01, 2),
    V("batt", "%", 14, 1),
};

// --- ThermoBeacon (WS02/WS08, companies 0x0010 and 0x0011): the address, battery in
// millivolts, then sixteenths ---
constexpr ValueLayout kThermoBeacon[] = {
    V("volt", "V", 8, 2).Scale(0.001, 3),
    V("tempc", "°C", 10, 2).Signed().Scale(1.0 / 16, 2),
    V("hum", "%", 12, 2).Scale(1.0 / 16, 2),
    V("time", "s", 14, 4),
};

// --- b-parasite soil sensor (service data 0x181A, protocol 1): big-endian values, the
// humidity and soil moisture over 16 bits, the light only in the longer advert ---
constexpr ValueLayout kBparasite[] = {
    V("tempc", "°C", 4, 2).Be().Signed().Scale(0.001, 2),
    V("hum", "%", 6, 2).Be().Scale(100.0 / 65535, 2),
    V("moi", "%", 8, 2).Be().Scale(100.0 / 65535, 2),
    V("lux", "lx", 16, 2).Be(),
    V("volt", "V", 2, 2).Be().Scale(0.001, 3),
};

// --- April Brother N03 (company 0x03AB): the address, then eighths of a degree and half
// percents ---
constexpr ValueLayout kAprilBrotherN03[] = {
    V("tempc", "°C", 7, 2).Signed().Scale(0.125, 3),
    V("hum", "%", 9, 2).Scale(0.5, 1),
    V("lux", "lx", 11, 2),
    V("batt", "%", 6, 1),
};

// --- part A families ---

// --- ELA-made sensors (Sensor Easy, Teltonika): Bluetooth SIG characteristics in service
// data under the characteristic's UUID, the name telling the model ---
// Temperature (0x2A6E): hundredths, 0x7FFF when there is no reading.
constexpr ValueLayout kElaTemperature[] = {
    V("tempc", "°C", 0, 2).Signed().Invalid(0x7FFF).Scale(0.01, 2),
};
// Humidity (0x2A6F): whole percents in one byte, where the SIG's characteristic has two.
constexpr ValueLayout kElaHumidity[] = {
    V("hum", "%", 0, 1),
};
// The magnet sensor (0x2A06): bit 0 clear while the magnet is away.
constexpr ValueLayout kElaMagnet[] = {
    V("open", "", 0, 1).Bits(0, 0x1).Scale(-1, 0).Add(1).Bool(),
};
// Their manufacturer data (company 0x0757): a type byte, then its reading.
constexpr ValueLayout kElaManufacturer[] = {
    V("tempc", "°C", 1, 2).Signed().Invalid(0x7FFF).Scale(0.01, 2).If(0, 0xFF, 0x12),
    V("hum", "%", 1, 1).If(0, 0xFF, 0x21),
    V("tempc", "°C", 3, 2).Signed().Invalid(0x7FFF).Scale(0.01, 2).If(0, 0xFF, 0x21),
    V("batt", "%", 1, 1).If(0, 0xFF, 0xF1),
    V("volt", "V", 1, 2).Scale(0.001, 3).If(0, 0xFF, 0xF2),
};

// --- Bluetooth SIG characteristics in service data, in the GATT formats ---
constexpr ValueLayout kSigTemperature[] = {
    V("tempc", "°C", 0, 2).Signed().Invalid(-32768).Scale(0.01, 2),
};
constexpr ValueLayout kSigHumidity[] = {
    V("hum", "%", 0, 2).Invalid(0xFFFF).Scale(0.01, 2),
};
// Pressure in tenths of a pascal, given in hectopascals.
constexpr ValueLayout kSigPressure[] = {
    V("pres", "hPa", 0, 4).Scale(0.001, 3),
};
constexpr ValueLayout kSigDewPoint[] = {
    V("tempc2_dp", "°C", 0, 1).Signed(),
};
constexpr ValueLayout kSigBattery[] = {
    V("batt", "%", 0, 1),
};
// Weight Measurement: flags (bit 0 set for pounds), then the weight in 5 g or 0.01 lb steps.
constexpr ValueLayout kSigWeight[] = {
    V("weight", "kg", 1, 2).Invalid(0xFFFF).Scale(0.005, 3).If(0, 0x01, 0x00),
    V("weight", "lb", 1, 2).Invalid(0xFFFF).Scale(0.01, 2).If(0, 0x01, 0x01),
};

// --- BlueCharm BC08/BC04P/BC021 (KKM K8/K4/K21), KKM's sensor frame beside Eddystone's
// with the acceleration bit in its sensor mask ---
constexpr ValueLayout kBlueCharmKSensor[] = {
    V("volt", "V", 3, 2).Be().Scale(0.001, 3),
    V("tempc", "°C", 5, 2).Be().Signed().Scale(1.0 / 256, 2),
    V("accx", "mg", 7, 2).Be().Signed(),
    V("accy", "mg", 9, 2).Be().Signed(),
    V("accz", "mg", 11, 2).Be().Signed(),
};

// --- MOKO (Mokosmart) beacons: big-endian readings; accelerations in ten-thousandths of
// g, given in m/s² as the gateways publish them ---
constexpr double kMokoAcc = 9.80665 / 10000;
// BeaconX Pro: frame 0x70 temperature and humidity, frame 0x60 the accelerometer.
constexpr ValueLayout kMokoBeaconXPro[] = {
    V("tempc", "°C", 3, 2).Be().Signed().Scale(0.1, 1).If(0, 0xFF, 0x70),
    V("hum", "%", 5, 2).Be().Scale(0.1, 1).If(0, 0xFF, 0x70),
    V("volt", "V", 7, 2).Be().Scale(0.001, 3).If(0, 0xFF, 0x70),
    V("x_axis", "m/s²", 6, 2).Be().Signed().Scale(kMokoAcc, 3).If(0, 0xFF, 0x60),
    V("y_axis", "m/s²", 8, 2).Be().Signed().Scale(kMokoAcc, 3).If(0, 0xFF, 0x60),
    V("z_axis", "m/s²", 10, 2).Be().Signed().Scale(kMokoAcc, 3).If(0, 0xFF, 0x60),
    V("volt", "V", 12, 2).Be().Scale(0.001, 3).If(0, 0xFF, 0x60),
};
constexpr ValueLayout kMokoBeacon[] = {
    V("batt", "%", 0, 1),
    V("x_axis", "m/s²", 7, 2).Be().Signed().Scale(kMokoAcc, 3),
    V("y_axis", "m/s²", 9, 2).Be().Signed().Scale(kMokoAcc, 3),
    V("z_axis", "m/s²", 11, 2).Be().Signed().Scale(kMokoAcc, 3),
};

// --- Onset HOBO MX2001 water level logger (company 0x00C5): the level in metres as a
// little-endian float ---
constexpr ValueLayout kHoboMx2001[] = {
    V("lvl_cm", "cm", 16, 4).Tf(Transform::kFloat32).Scale(100, 2),
};

// --- SmartDry laundry sensor (company 0x01AE): float temperature and humidity, the shake
// count, the battery above 2.847 V in millivolts, and the wake bit ---
constexpr ValueLayout kSmartDry[] = {
    V("tempc", "°C", 0, 4).Tf(Transform::kFloat32).Scale(1, 2),
    V("hum", "%", 4, 4).Tf(Transform::kFloat32).Scale(1, 2),
    V("shake", "", 8, 2),
    V("volt", "V", 10, 1).Scale(0.001, 3).Add(2.847),
    V("wake", "", 11, 1).Bits(0, 0x1).Bool(),
};

// --- NodOn NIU button (service data 0x0000): the battery's low seven bits; the press
// needs a lookup ---
constexpr ValueLayout kNodOnNiu[] = {
    V("batt", "%", 12, 1).Bits(0, 0x7F),
};

// --- Otodata tank monitors (company 0x03B1), after their "OTO..." text: a level frame and
// an identity frame ---
constexpr ValueLayout kOtodataLevel[] = {
    V("level", "%", 9, 2).Scale(0.01, 2).Max(100),
    V("status", "", 11, 2),
};
constexpr ValueLayout kOtodataIdentity[] = {
    V("serial", "", 7, 4),
    V("modeltype", "", 18, 4),
};

// --- Scales ---
// Atomax Skale (company 0x81EF): signed tenths of a gram.
constexpr ValueLayout kSkale[] = {
    V("weight", "g", 0, 2).Signed().Scale(0.1, 1),
};
// Xiaogui scales: the frame count, then big-endian weight and impedance; bit 0 of the last
// byte before the address is set once the weight is steady.
constexpr ValueLayout kXiaoguiTzc4[] = {
    V("packet", "", 1, 1),
    V("weight", "kg", 2, 2).Be().Scale(0.1, 1).If(8, 0x01, 0x01),
    V("impedance", "Ω", 4, 2).Be().Invalid(0).Scale(0.1, 1).If(8, 0x01, 0x01),
};
constexpr ValueLayout kXiaoguiQjj[] = {
    V("packet", "", 1, 1),
    V("weight", "kg", 2, 2).Be().Scale(0.01, 2).If(8, 0x01, 0x01),
    V("impedance", "Ω", 4, 2).Be().Invalid(0).Scale(0.1, 1).If(8, 0x01, 0x01),
};
// Senssun IF_B7 (company 0x0100, beside the tyre sensors' shorter payload): big-endian
// weight in hundredths and impedance, given once the status byte says the weight is steady.
constexpr ValueLayout kSenssunScale[] = {
    V("weight", "kg", 10, 2).Be().Scale(0.01, 2).If(14, 0xA0, 0xA0),
    V("impedance", "Ω", 12, 2).Be().If(14, 0xA0, 0xA0),
};
// Amazfit Smart Scale (service data 0xFEE0): impedance in tenths, weight in 5 g steps, pulse.
constexpr ValueLayout kAmazfitScale[] = {
    V("weight", "kg", 7, 2).Scale(0.005, 2),
    V("impedance", "Ω", 5, 2).Scale(0.1, 1),
    V("act_bpm", "bpm", 12, 1),
};

// --- Apple devices' Nearby Info (company 0x004C, type 0x10) ---
// iPhone and iPad: the low nibble of the status byte is 0xB while the device is unlocked.
constexpr ValueLayout kAppleNearby[] = {
    V("unlocked", "", 2, 1).Bits(0, 0xF).Equals(0xB).Bool(),
};
// Apple Watch: bit 7 of the fourth byte.
constexpr ValueLayout kAppleWatch[] = {
    V("unlocked", "", 3, 1).Bits(7, 0x1).Bool(),
};

// --- iBeacons whose major and minor are readings ---
// Tilt hydrometer: degrees Fahrenheit and specific gravity in thousandths.
constexpr ValueLayout kTilt[] = {
    V("tempc", "°C", 18, 2).Be().Scale(5.0 / 9, 1).Add(-32 * 5.0 / 9),
    V("gravity", "", 20, 2).Be().Scale(0.001, 3),
    V("txpower", "dBm", 22, 1).Signed(),
};
// Tilt Pro: tenths of a degree Fahrenheit and ten-thousandths of gravity, told from the
// Tilt by a gravity number of 5000 and more.
constexpr ValueLayout kTiltPro[] = {
    V("tempc", "°C", 18, 2).Be().Scale(0.5 / 9, 2).Add(-32 * 5.0 / 9),
    V("gravity", "", 20, 2).Be().Scale(0.0001, 4),
    V("txpower", "dBm", 22, 1).Signed(),
};
// Jaalee F525: the Sensirion conversions, and the battery after the measured power.
constexpr ValueLayout kJaalee[] = {
    V("tempc", "°C", 18, 2).Be().Scale(175.0 / 65535, 2).Add(-45),
    V("hum", "%", 20, 2).Be().Scale(100.0 / 65535, 2),
    V("batt", "%", 23, 1),
};

// --- iNode energy meters: the readings need the meter's constant ---
constexpr ValueLayout kNone[] = {V("", "", 0, 0)};

constexpr ModelRow kModels[] = {
    // --- part B families ---
    // Govee meat thermometers. Their name comes in the scan response, so the adverts with
    // the readings are recognised by the company identifiers the devices are known to use,
    // with the fixed bytes 01 00 01 01 after the first; by the name, where a report has both.
    M("Govee", "H5181", kAny, 0, 16, 16).Name("GVH5181").Values(kGoveeMeat1),
    GoveeMeatById("H5181", 16, 0xF861, kGoveeMeat1),
    GoveeMeatById("H5181", 16, 0x388A, kGoveeMeat1),
    GoveeMeatById("H5181", 16, 0xEA42, kGoveeMeat1),
    GoveeMeatById("H5181", 16, 0xAAA2, kGoveeMeat1),
    GoveeMeatById("H5181", 16, 0xD14B, kGoveeMeat1),
    M("Govee", "H5182", kAny, 0, 19, 19).Name("GVH5182").Values(kGoveeMeat2),
    GoveeMeatById("H5182", 19, 0x2730, kGoveeMeat2),
    M("Govee", "H5183", kAny, 0, 16, 16).Name("GVH5183").Values(kGoveeMeat1),
    GoveeMeatById("H5183", 16, 0x67DD, kGoveeMeat1),
    GoveeMeatById("H5183", 16, 0xE02F, kGoveeMeat1),
    GoveeMeatById("H5183", 16, 0xF79F, kGoveeMeat1),
    M("Govee", "H5184", kAny, 0, 19, 19).Name("GVH5184").Values(kGoveeMeat4),
    GoveeMeatById("H5184", 19, 0x1B36, kGoveeMeat4),
    M("Govee", "H5185", kAny, 0, 22, 22).Name("GVH5185").Values(kGovee5185),
    M("Govee", "H5185", kAny, 0, 22, 22).Name("Govee_H5185").Values(kGovee5185).Alias(),
    GoveeMeatById("H5185", 22, 0x4A32, kGovee5185),
    GoveeMeatById("H5185", 22, 0x0332, kGovee5185),
    GoveeMeatById("H5185", 22, 0x4C32, kGovee5185),
    M("Govee", "H5191", kAny, 0, 22, 22).Name("GVH5191").Values(kGovee5191),
    GoveeMeatById("H5191", 22, 0xAC63, kGovee5191),
    M("Govee", "H5198", kAny, 0, 22, 22).Name("GVH5198").Values(kGovee5198),
    GoveeMeatById("H5198", 22, 0x3022, kGovee5198),

    // Inkbird's 18-byte sensors, told apart by their name, and the IAM-T2 air monitor, whose
    // address starts 00:62.
    M("Inkbird", "IBS-P02B", kMfr, 0x2449, 16, 16).Name("IBS-P02B").Values(kInkbird18),
    M("Inkbird", "ITH-11-B", kMfr, 0x2449, 16, 16).Name("ITH-11-B").Values(kInkbird18),
    M("Inkbird", "ITH-13-B", kMfr, 0x2449, 16, 16).Name("ITH-13-B").Values(kInkbird18),
    M("Inkbird", "ITH-21-B", kMfr, 0x2449, 16, 16).Name("ITH-21-B").Values(kInkbird18),
    M("Inkbird", "IAM-T2", kMfr, 0x3254, 15, 15).Fix(0, 0x00).Fix(1, 0x62).Values(kInkbirdIamT2),

    // SensorPush: readings packed from the company identifier's place on; its first byte is
    // the device type (and a page number, 0 for the readings).
    M("SensorPush", "HT.w", kAny, 0, 5, 5)
        .Name("SensorPush HT.w")
        .Fix(0, 0x04)
        .Values(kNone)
        .Code(DecodeSensorPush),
    M("SensorPush", "HTP.xw", kAny, 0, 7, 7)
        .Name("SensorPush HTP.xw")
        .Fix(0, 0x00)
        .Values(kNone)
        .Code(DecodeSensorPush),
    M("SensorPush", "TC.x", kAny, 0, 5, 5)
        .Name("SensorPush TC.x")
        .Fix(0, 0x08)
        .Values(kNone)
        .Code(DecodeSensorPush),

    // Mopeka's other tank sensors, by the hardware identifier. The Pro Check H2O measures
    // water; the TD40/TD200 measure from the top of the tank, through air.
    M("Mopeka", "Pro-200", kMfr, 0x0059, 10, 10)
        .Fix(0, 0x04, 0x7F)
        .Values(kMopeka)
        .Code(DecodeMopekaLevel),
    M("Mopeka", "Pro Check H2O", kMfr, 0x0059, 10, 10)
        .Fix(0, 0x05, 0x7F)
        .Values(kMopeka)
        .Code(DecodeMopekaWaterLevel),
    M("Mopeka", "Pro Plus", kMfr, 0x0059, 10, 10)
        .Fix(0, 0x08, 0x7F)
        .Values(kMopeka)
        .Code(DecodeMopekaLevel),
    M("Mopeka", "Pro Plus Cellular", kMfr, 0x0059, 10, 10)
        .Fix(0, 0x09, 0x7F)
        .Values(kMopeka)
        .Code(DecodeMopekaLevel),
    M("Mopeka", "TD40/TD200", kMfr, 0x0059, 10, 10)
        .Fix(0, 0x0A, 0x7F)
        .Values(kMopeka)
        .Code(DecodeMopekaAirLevel),
    M("Mopeka", "TD40/TD200 Cellular", kMfr, 0x0059, 10, 10)
        .Fix(0, 0x0B, 0x7F)
        .Values(kMopeka)
        .Code(DecodeMopekaAirLevel),
    M("Mopeka", "Pro-200B", kMfr, 0x0059, 10, 10)
        .Fix(0, 0x12, 0x7F)
        .Values(kMopeka)
        .Code(DecodeMopekaLevel),

    // Qingping's other object-list devices, by the device type in byte 1.
    M("Qingping", "CGH1", kSvc, 0xFDCD, 8, 40).Fix(1, 0x04).Code(DecodeQingpingObjects),
    M("Qingping", "CGM1", kSvc, 0xFDCD, 8, 40).Fix(1, 0x0F).Code(DecodeQingpingObjects),
    M("Qingping", "CGF1W", kSvc, 0xFDCD, 8, 40).Fix(1, 0x15).Code(DecodeQingpingObjects),
    M("Qingping", "CGG1", kSvc, 0xFDCD, 8, 40).Fix(1, 0x16).Code(DecodeQingpingObjects),
    M("Qingping", "CGP23W", kSvc, 0xFDCD, 8, 40).Fix(1, 0x18).Code(DecodeQingpingObjects),
    M("Qingping", "CGC1", kSvc, 0xFDCD, 8, 40).Fix(1, 0x1E).Code(DecodeQingpingObjects),
    M("Qingping", "CGDN1", kSvc, 0xFDCD, 8, 40).Fix(1, 0x24).Code(DecodeQingpingObjects).Alias(),
    M("Qingping", "CGP22C", kSvc, 0xFDCD, 8, 40).Fix(1, 0x33).Code(DecodeQingpingObjects),
    M("Qingping", "CGP22C", kSvc, 0xFDCD, 8, 40).Fix(1, 0x5D).Code(DecodeQingpingObjects).Alias(),
    M("Qingping", "CGG3", kSvc, 0xFDCD, 8, 40).Fix(1, 0x4F).Code(DecodeQingpingObjects),

    M("Xiaomi", "HHCCJCY10", kSvc, 0xFD50, 9, 9).Values(kMiFloraTuya),

    // ThermoBeacon under the other companies its devices use, and the second advert of
    // each, with the highest and lowest temperatures.
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0010, 20, 20).Values(kThermoBeaconMaxMin).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0011, 20, 20).Values(kThermoBeaconMaxMin).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0014, 18, 18).Values(kThermoBeacon).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0014, 20, 20).Values(kThermoBeaconMaxMin).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0015, 18, 18).Values(kThermoBeacon).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0015, 20, 20).Values(kThermoBeaconMaxMin).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0018, 18, 18).Values(kThermoBeacon).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0018, 20, 20).Values(kThermoBeaconMaxMin).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x001B, 18, 18).Values(kThermoBeacon).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x001B, 20, 20).Values(kThermoBeaconMaxMin).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0030, 18, 18).Values(kThermoBeacon).Alias(),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0030, 20, 20).Values(kThermoBeaconMaxMin).Alias(),
    // --- end of part B families ---

    // Xiaomi and Qingping thermometers on the ATC1441 and pvvx firmwares.
    M("Qingping", "CGG1_ATC1441", kSvc, 0x181A, 13, 13).Name("CGG_").Values(kAtc1441),
    M("Qingping", "CGG1_PVVX", kSvc, 0x181A, 15, 15).Name("CGG_").Values(kPvvx),
    M("Qingping", "CGDK2_ATC1441", kSvc, 0x181A, 13, 13).Name("CGDK2_").Values(kAtc1441),
    M("Qingping", "CGDK2_PVVX", kSvc, 0x181A, 15, 15).Name("CGDK2_").Values(kPvvx),
    M("Xiaomi", "LYWSD03MMC_ATC", kSvc, 0x181A, 13, 13).Values(kAtc1441),
    M("Xiaomi", "LYWSD03MMC_PVVX", kSvc, 0x181A, 15, 15).Values(kPvvx),

    // Xiaomi scales.
    M("Xiaomi", "XMTZC01HM", kSvc, 0x181D, 10, 10).Values(kMiScale1),
    M("Xiaomi", "XMTZC02HM", kSvc, 0x181B, 13, 13).Values(kMiScale2),

    // Qingping (ClearGrass) object lists, by the device type in byte 1.
    M("Qingping", "CGDN1", kSvc, 0xFDCD, 8, 40).Fix(1, 0x0E).Code(DecodeQingpingObjects),
    M("Qingping", "CGP1W", kSvc, 0xFDCD, 8, 40).Fix(1, 0x09).Code(DecodeQingpingObjects),
    M("Qingping", "CGDK2", kSvc, 0xFDCD, 8, 40).Fix(1, 0x10).Code(DecodeQingpingObjects),
    M("Qingping", "CGD1", kSvc, 0xFDCD, 8, 40).Fix(1, 0x0C).Code(DecodeQingpingObjects),
    M("Qingping", "CGPR1", kSvc, 0xFDCD, 8, 40).Fix(1, 0x12).Code(DecodeQingpingObjects),

    // Govee. The H5072 and H5075 share a format; their name tells them apart.
    M("Govee", "H5072", kMfr, 0xEC88, 6, 6).Name("GVH5072").Values(kGoveePacked1),
    M("Govee", "H5075", kMfr, 0xEC88, 6, 6).Name("GVH5075").Values(kGoveePacked1),
    M("Govee", "H5072/H5075", kMfr, 0xEC88, 6, 6).Values(kGoveePacked1).Alias(),
    M("Govee", "H5074", kMfr, 0xEC88, 7, 7).Values(kGovee5074),
    M("Govee", "H5106", kMfr, 0x0001, 6, 6).Name("GVH5106").Fix(0, 0x01).Values(kGovee5106),
    M("Govee", "H5100", kMfr, 0x0001, 6, 6).Name("GVH5100").Fix(0, 0x01).Values(kGoveePacked2),
    M("Govee", "H5101", kMfr, 0x0001, 6, 6).Name("GVH5101").Fix(0, 0x01).Values(kGoveePacked2),
    M("Govee", "H5102", kMfr, 0x0001, 6, 6).Name("GVH5102").Fix(0, 0x01).Values(kGoveePacked2),
    M("Govee", "H5104", kMfr, 0x0001, 6, 6).Name("GVH5104").Fix(0, 0x01).Values(kGoveePacked2),
    M("Govee", "H5105", kMfr, 0x0001, 6, 6).Name("GVH5105").Fix(0, 0x01).Values(kGoveePacked2),
    M("Govee", "H5108", kMfr, 0x0001, 6, 6).Name("GVH5108").Fix(0, 0x01).Values(kGoveePacked2),
    M("Govee", "H5174", kMfr, 0x0001, 6, 6).Name("GVH5174").Fix(0, 0x01).Values(kGoveePacked2),
    M("Govee", "H5177", kMfr, 0x0001, 6, 6).Name("GVH5177").Fix(0, 0x01).Values(kGoveePacked2),
    M("Govee", "H5179", kMfr, 0x8801, 9, 9).Fix(0, 0xEC).Values(kGovee5179),
    M("Govee", "H5055", kAny, 0, 20, 22).Name("GVH5055").Values(kGovee5055),

    // Inkbird.
    M("Inkbird", "IBS-TH1", kAny, 0, 9, 9).Name("sps").Values(kInkbirdTh),
    M("Inkbird", "IBS-TH2", kAny, 0, 9, 9).Name("tps").Values(kInkbirdTh),
    M("Inkbird", "IBT-2X", kMfr, 0x0000, 12, 12).Fix(0, 0x00).Fix(1, 0x00).Values(kInkbirdIbt2),
    M("Inkbird", "IBT-4XS", kMfr, 0x0000, 16, 16).Fix(0, 0x00).Fix(1, 0x00).Values(kInkbirdIbt4),
    M("Inkbird", "IBT-6XS", kMfr, 0x0000, 20, 20).Fix(0, 0x00).Fix(1, 0x00).Values(kInkbirdIbt6),

    // ThermoPro.
    M("ThermoPro", "TP357", kAny, 0, 6, 7).Name("TP357").Values(kThermoPro),
    M("ThermoPro", "TP358", kAny, 0, 6, 7).Name("TP358").Values(kThermoPro),
    M("ThermoPro", "TP359", kAny, 0, 6, 7).Name("TP359").Values(kThermoPro),
    M("ThermoPro", "TP393", kAny, 0, 6, 7).Name("TP393").Values(kThermoPro),

    // SwitchBot, under both service UUIDs its firmwares have used.
    M("SwitchBot", "Meter", kSvc, 0xFD3D, 6, 6)
        .Fix(0, 0x54, kSwitchBotType)
        .Values(kSwitchBotMeter),
    M("SwitchBot", "Meter", kSvc, 0x0D00, 6, 6)
        .Fix(0, 0x54, kSwitchBotType)
        .Values(kSwitchBotMeter)
        .Alias(),
    M("SwitchBot", "Meter Plus", kSvc, 0xFD3D, 6, 6)
        .Fix(0, 0x49, kSwitchBotType)
        .Values(kSwitchBotMeter),
    M("SwitchBot", "Meter Plus", kSvc, 0x0D00, 6, 6)
        .Fix(0, 0x49, kSwitchBotType)
        .Values(kSwitchBotMeter)
        .Alias(),
    M("SwitchBot", "Outdoor Meter", kSvc, 0xFD3D, 3, 3)
        .Fix(0, 0x57, kSwitchBotType)
        .Values(kSwitchBotBattery),
    M("SwitchBot", "Meter Pro", kSvc, 0xFD3D, 3, 3)
        .Fix(0, 0x14, kSwitchBotType)
        .Values(kSwitchBotBattery),
    M("SwitchBot", "Meter Pro CO2", kSvc, 0xFD3D, 3, 3)
        .Fix(0, 0x15, kSwitchBotType)
        .Values(kSwitchBotBattery),
    M("SwitchBot", "Hub 2", kSvc, 0xFD3D, 2, 3).Fix(0, 0x56, kSwitchBotType),
    M("SwitchBot", "Leak Detector", kSvc, 0xFD3D, 3, 3)
        .Fix(0, 0x06, kSwitchBotType)
        .Values(kSwitchBotBattery),
    M("SwitchBot", "Blind Tilt", kSvc, 0xFD3D, 3, 3)
        .Fix(0, 0x58, kSwitchBotType)
        .Values(kSwitchBotBattery),
    // The Presence Sensor's service data ends in its four-byte model identifier.
    M("SwitchBot", "Presence Sensor", kSvc, 0xFD3D, 7, 7)
        .Fix(3, 0x00, 0xFE)
        .Fix(4, 0x10)
        .Fix(5, 0xCC)
        .Fix(6, 0xC8)
        .Values(kSwitchBotBattery),
    M("SwitchBot", "Plug Mini (EU)", kSvc, 0xFD3D, 1, 4).Fix(0, 0x1F, kSwitchBotType),
    // The remote's 'b' is told from the WoButton's 'B': no case mask.
    M("SwitchBot", "Remote", kSvc, 0x0D00, 3, 4).Fix(0, 0x62, 0x7F).Values(kSwitchBotBattery),
    M("SwitchBot", "Remote", kSvc, 0xFD3D, 3, 4)
        .Fix(0, 0x62, 0x7F)
        .Values(kSwitchBotBattery)
        .Alias(),
    // The manufacturer data does not say the model: the device type byte of the service
    // data beside it does, or, heard alone, the name the device gives itself.
    M("SwitchBot", "Meter", kMfr, 0x0969, 11, 11)
        .Paired(0xFD3D, 0, 0x54, kSwitchBotType)
        .Values(kSwitchBotMeterMfr)
        .Alias(),
    M("SwitchBot", "Meter Plus", kMfr, 0x0969, 11, 11)
        .Paired(0xFD3D, 0, 0x49, kSwitchBotType)
        .Values(kSwitchBotMeterMfr)
        .Alias(),
    M("SwitchBot", "Meter", kMfr, 0x0969, 11, 11)
        .Name("WoSensorTH")
        .Values(kSwitchBotMeterMfr)
        .Alias(),
    M("SwitchBot", "Outdoor Meter", kMfr, 0x0969, 12, 12)
        .Paired(0xFD3D, 0, 0x57, kSwitchBotType)
        .Values(kSwitchBotMeterMfr)
        .Alias(),
    M("SwitchBot", "Outdoor Meter", kMfr, 0x0969, 12, 12)
        .Name("WoIOSensorTH")
        .Values(kSwitchBotMeterMfr)
        .Alias(),
    M("SwitchBot", "Meter Pro", kMfr, 0x0969, 11, 13)
        .Paired(0xFD3D, 0, 0x14, kSwitchBotType)
        .Values(kSwitchBotMeterMfr)
        .Alias(),
    M("SwitchBot", "Meter Pro CO2", kMfr, 0x0969, 15, 16)
        .Paired(0xFD3D, 0, 0x15, kSwitchBotType)
        .Values(kSwitchBotMeterCo2Mfr)
        .Alias(),
    M("SwitchBot", "Hub 2", kMfr, 0x0969, 16, 17)
        .Paired(0xFD3D, 0, 0x56, kSwitchBotType)
        .Values(kSwitchBotHub2Mfr)
        .Alias(),
    M("SwitchBot", "Leak Detector", kMfr, 0x0969, 9, 19)
        .Paired(0xFD3D, 0, 0x06, kSwitchBotType)
        .Values(kSwitchBotLeakMfr)
        .Alias(),
    M("SwitchBot", "Plug Mini (EU)", kMfr, 0x0969, 12, 16)
        .Paired(0xFD3D, 0, 0x1F, kSwitchBotType)
        .Values(kSwitchBotPlugEuMfr)
        .Alias(),
    M("SwitchBot", "Blind Tilt", kMfr, 0x0969, 10, 11)
        .Paired(0xFD3D, 0, 0x58, kSwitchBotType)
        .Values(kSwitchBotBlindTiltMfr)
        .Alias(),
    M("SwitchBot", "Presence Sensor", kMfr, 0x0969, 12, 12)
        .Paired(0xFD3D, 5, 0xCC)
        .Paired(0xFD3D, 6, 0xC8)
        .Values(kSwitchBotPresenceMfr)
        .Alias(),
    M("SwitchBot", "Contact Sensor", kSvc, 0xFD3D, 9, 9)
        .Fix(0, 0x44, kSwitchBotType)
        .Values(kSwitchBotContact),
    M("SwitchBot", "Contact Sensor", kSvc, 0x0D00, 9, 9)
        .Fix(0, 0x44, kSwitchBotType)
        .Values(kSwitchBotContact)
        .Alias(),
    M("SwitchBot", "Motion Sensor", kSvc, 0xFD3D, 6, 6)
        .Fix(0, 0x53, kSwitchBotType)
        .Values(kSwitchBotMotion),
    M("SwitchBot", "Motion Sensor", kSvc, 0x0D00, 6, 6)
        .Fix(0, 0x53, kSwitchBotType)
        .Values(kSwitchBotMotion)
        .Alias(),
    M("SwitchBot", "Bot", kSvc, 0xFD3D, 3, 3).Fix(0, 0x48, kSwitchBotType).Values(kSwitchBotBot),
    M("SwitchBot", "Bot", kSvc, 0x0D00, 3, 3)
        .Fix(0, 0x48, kSwitchBotType)
        .Values(kSwitchBotBot)
        .Alias(),
    M("SwitchBot", "Curtain", kSvc, 0xFD3D, 5, 6)
        .Fix(0, 0x43, kSwitchBotType)
        .Values(kSwitchBotCurtain),
    M("SwitchBot", "Curtain", kSvc, 0x0D00, 5, 6)
        .Fix(0, 0x43, kSwitchBotType)
        .Values(kSwitchBotCurtain)
        .Alias(),
    M("SwitchBot", "Curtain 3", kSvc, 0xFD3D, 6, 6)
        .Fix(0, 0x5B, kSwitchBotType)
        .Values(kSwitchBotCurtain),

    // Ruuvi.
    M("Ruuvi", "RuuviTag_RAWv1", kMfr, 0x0499, 14, 14).Fix(0, 0x03).Values(kRuuvi3),
    M("Ruuvi", "RuuviTag_RAWv2", kMfr, 0x0499, 24, 24).Fix(0, 0x05).Values(kRuuvi5),

    M("Aranet", "Aranet4", kMfr, 0x0702, 22, 24).Fix(0, 0x20, 0x20).Values(kAranet4),

    // Blue Maestro, by the version byte.
    M("Blue Maestro", "TD1in1", kMfr, 0x0133, 10, 10).Fix(0, 0x0D).Values(kTempoDisc1),
    M("Blue Maestro", "TD3in1", kMfr, 0x0133, 14, 14).Fix(0, 0x16, 0xFE).Values(kTempoDisc3),
    M("Blue Maestro", "TD4in1", kMfr, 0x0133, 14, 14).Fix(0, 0x1B).Values(kTempoDisc4),

    // Sensirion, by the sample type.
    M("Sensirion", "SHT3X", kMfr, 0x06D5, 8, 8).Fix(0, 0x00).Fix(1, 0x04).Values(kSensirionSht3x),
    M("Sensirion", "SHT4X", kMfr, 0x06D5, 8, 8).Fix(0, 0x00).Fix(1, 0x06).Values(kSensirionSht4x),
    M("Sensirion", "SCD4X", kMfr, 0x06D5, 10, 10).Fix(0, 0x00).Fix(1, 0x0A).Values(kSensirionScd4x),
    M("Sensirion", "SCD4X", kMfr, 0x06D5, 12, 12)
        .Fix(0, 0x00)
        .Fix(1, 0x08)
        .Values(kSensirionScd4x)
        .Alias(),

    M("Oral-B", "Smart toothbrush", kMfr, 0x00DC, 11, 11).Values(kOralB),

    // Mopeka, by the hardware identifier.
    M("Mopeka", "Pro Check", kMfr, 0x0059, 10, 10)
        .Fix(0, 0x03, 0x7F)
        .Values(kMopeka)
        .Code(DecodeMopekaLevel),
    M("Mopeka", "BottleCheck", kMfr, 0x0059, 10, 10)
        .Fix(0, 0x06, 0x7F)
        .Values(kMopeka)
        .Code(DecodeMopekaLevel),
    M("Mopeka", "Pro Check Universal", kMfr, 0x0059, 10, 10)
        .Fix(0, 0x0C, 0x7F)
        .Values(kMopeka)
        .Code(DecodeMopekaLevel),

    M("Generic", "TPMS", kMfr, 0x0100, 16, 16).Fix(0, 0x80, 0xF8).Values(kTpms),

    // iNode energy meters: the first company byte's bits 1-2 are flags.
    M("iNode", "Energy Meter", kMfr, 0x8290, 11, 11).Values(kNone).Code(DecodeInodeMeter),
    M("iNode", "Energy Meter", kMfr, 0x8292, 11, 11).Values(kNone).Code(DecodeInodeMeter).Alias(),
    M("iNode", "Energy Meter", kMfr, 0x8294, 11, 11).Values(kNone).Code(DecodeInodeMeter).Alias(),
    M("iNode", "Energy Meter", kMfr, 0x8296, 11, 11).Values(kNone).Code(DecodeInodeMeter).Alias(),

    M("Oria", "T301", kMfr, 0xAA55, 17, 17).Fix(1, 0x05).Values(kOria),
    M("Oria", "T201", kMfr, 0xAA55, 18, 18).Fix(1, 0x01).Values(kOria),

    M("KKM", "K6P", kSvc, 0xFEAA, 9, 9).Fix(0, 0x21).Fix(2, 0x07).Values(kKkmK6p),
    M("KKM", "K9", kSvc, 0xFEAA, 15, 15).Fix(0, 0x21).Fix(2, 0x0F).Values(kKkmK9),
    M("Google", "Eddystone TLM", kSvc, 0xFEAA, 14, 14)
        .Fix(0, 0x20)
        .Fix(1, 0x00)
        .Values(kEddystoneTlm),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0010, 18, 18).Fix(0, 0x00).Values(kThermoBeacon),
    M("ThermoBeacon", "WS02/WS08", kMfr, 0x0011, 18, 18).Fix(0, 0x00).Values(kThermoBeacon).Alias(),
    M("b-parasite", "BPv1.0-1.2", kSvc, 0x181A, 16, 18).Fix(0, 0x10, 0xF0).Values(kBparasite),
    M("April Brother", "N03", kMfr, 0x03AB, 13, 13).Values(kAprilBrotherN03),
    // --- part A families ---
    // ELA-made sensors: the characteristic's service data, the model told by its name (the
    // first letter the shape: P a puck, C a coin); the manufacturer data beside it adds the
    // battery.
    M("Sensor Easy", "SE TEMP PROBE", kSvc, 0x2A6E, 2, 2).Name("P TPROBE").Values(kElaTemperature),
    M("Sensor Easy", "SE TEMP", kSvc, 0x2A6E, 2, 2).Name("P T ").Values(kElaTemperature),
    M("Sensor Easy", "SE RHT", kSvc, 0x2A6E, 2, 2).Name("P RHT ").Values(kElaTemperature),
    M("Sensor Easy", "SE RHT", kSvc, 0x2A6F, 1, 1).Name("P RHT ").Values(kElaHumidity).Alias(),
    M("Sensor Easy", "SE MAG", kSvc, 0x2A06, 1, 2).Name("P MAG").Values(kElaMagnet),
    M("Teltonika", "Blue Coin T", kSvc, 0x2A6E, 2, 2).Name("C T ").Values(kElaTemperature),
    M("Teltonika", "Blue Puck T", kSvc, 0x2A6E, 2, 2).Name("PUCK_T1").Values(kElaTemperature),
    M("Teltonika", "Blue Puck RHT", kSvc, 0x2A6E, 2, 2).Name("PUCK_TH").Values(kElaTemperature),
    M("Teltonika", "Blue Puck RHT", kSvc, 0x2A6F, 1, 1)
        .Name("PUCK_TH")
        .Values(kElaHumidity)
        .Alias(),
    M("Sensor Easy", "SE TEMP PROBE", kMfr, 0x0757, 2, 5)
        .Name("P TPROBE")
        .Values(kElaManufacturer)
        .Alias(),
    M("Sensor Easy", "SE TEMP", kMfr, 0x0757, 2, 5).Name("P T ").Values(kElaManufacturer).Alias(),
    M("Sensor Easy", "SE RHT", kMfr, 0x0757, 2, 5).Name("P RHT ").Values(kElaManufacturer).Alias(),
    M("Sensor Easy", "SE MAG", kMfr, 0x0757, 2, 5).Name("P MAG").Values(kElaManufacturer).Alias(),
    M("Teltonika", "Blue Coin T", kMfr, 0x0757, 2, 5).Name("C T ").Values(kElaManufacturer).Alias(),
    // Teltonika's EYE sensor: flags saying which readings follow.
    M("Teltonika", "EYE sensor", kMfr, 0x089A, 2, 24).Values(kNone).Code(DecodeTeltonikaEye),

    // The Bluetooth SIG's characteristics in service data, from any other device.
    M("Bluetooth SIG", "Environmental Sensing", kSvc, 0x2A6E, 2, 2).Values(kSigTemperature),
    M("Bluetooth SIG", "Environmental Sensing", kSvc, 0x2A6F, 2, 2).Values(kSigHumidity).Alias(),
    M("Bluetooth SIG", "Environmental Sensing", kSvc, 0x2A6D, 4, 4).Values(kSigPressure).Alias(),
    M("Bluetooth SIG", "Environmental Sensing", kSvc, 0x2A7B, 1, 1).Values(kSigDewPoint).Alias(),
    M("Bluetooth SIG", "Battery", kSvc, 0x180F, 1, 1).Values(kSigBattery),
    M("Bluetooth SIG", "Battery", kSvc, 0x2A19, 1, 1).Values(kSigBattery).Alias(),
    M("Bluetooth SIG", "Weight Scale", kSvc, 0x2A98, 3, 20).Values(kSigWeight),

    // BlueCharm, by KKM's sensor mask: battery, temperature and acceleration.
    M("BlueCharm", "BC08/BC04P/BC021", kSvc, 0xFEAA, 13, 13)
        .Fix(0, 0x21)
        .Fix(1, 0x01)
        .Fix(2, 0x0B)
        .Values(kBlueCharmKSensor),

    // MOKO: the BeaconX Pro's frames 0x60 and 0x70, and the older beacons' own UUID.
    M("Mokosmart", "BeaconX Pro", kSvc, 0xFEAB, 16, 21).Fix(0, 0x60, 0xEF).Values(kMokoBeaconXPro),
    M("Mokosmart", "Beacon", kSvc, 0xFF01, 13, 13).Values(kMokoBeacon),

    M("Onset", "HOBO MX2001", kMfr, 0x00C5, 20, 20).Values(kHoboMx2001),
    M("SmartDry", "Laundry Sensor", kMfr, 0x01AE, 12, 12).Values(kSmartDry),
    M("NodOn", "NIU", kSvc, 0x0000, 16, 16).Values(kNodOnNiu).Code(DecodeNodOnButton),
    M("Otodata", "RC1010", kMfr, 0x03B1, 19, 19)
        .Fix(0, 'O')
        .Fix(1, 'T')
        .Fix(2, 'O')
        .Values(kOtodataLevel),
    M("Otodata", "RC1010", kMfr, 0x03B1, 22, 22)
        .Fix(0, 'O')
        .Fix(1, 'T')
        .Fix(2, 'O')
        .Values(kOtodataIdentity)
        .Alias(),

    // Scales.
    M("Atomax", "Skale", kMfr, 0x81EF, 4, 4).Values(kSkale),
    M("Xiaogui", "TZC4", kAny, 0, 15, 15).Fix(0, 0xC0).Fix(8, 0x20, 0xFE).Values(kXiaoguiTzc4),
    M("MaxxMee", "QJ-J", kAny, 0, 15, 15).Fix(0, 0xC0).Fix(8, 0x24, 0xFE).Values(kXiaoguiQjj),
    M("Amazfit", "Smart Scale", kSvc, 0xFEE0, 20, 20).Values(kAmazfitScale),
    M("Senssun", "IF_B7", kMfr, 0x0100, 17, 17).Values(kSenssunScale),
    M("Laica", "Smart Scale", kMfr, 0xA0AC, 12, 12).Values(kNone).Code(DecodeLaicaScale),

    // Apple's Nearby Info: the Watch's by its length and status byte, then iPhones and iPads.
    M("Apple", "Apple Watch", kMfr, 0x004C, 7, 7)
        .Fix(0, 0x10)
        .Fix(1, 0x05)
        .Fix(3, 0x18, 0x7F)
        .Values(kAppleWatch),
    // A Nearby Info message has at least its status and data flags: its length byte, read
    // with the status byte after it, is 2 or more (a shorter one is another message's start).
    M("Apple", "iPhone/iPad", kMfr, 0x004C, 4, 31)
        .Fix(0, 0x10)
        .Between(1, 0x0200, 0x1FFF)
        .Values(kAppleNearby),

    M("Tilt", "Hydrometer", kMfr, 0x004C, 23, 23)
        .Fix(0, 0x02)
        .Fix(1, 0x15)
        .Fix(2, 0xA4)
        .Fix(3, 0x95)
        .Between(20, 0, 4999)
        .Values(kTilt),
    M("Tilt", "Hydrometer Pro", kMfr, 0x004C, 23, 23)
        .Fix(0, 0x02)
        .Fix(1, 0x15)
        .Fix(2, 0xA4)
        .Fix(3, 0x95)
        .Between(20, 5000, 0xFFFF)
        .Values(kTiltPro),
    M("Jaalee", "F525", kMfr, 0x004C, 24, 24)
        .Fix(0, 0x02)
        .Fix(1, 0x15)
        .Fix(16, 0xF5)
        .Fix(17, 0x25)
        .Values(kJaalee),
    M("Apple", "iBeacon", kMfr, 0x004C, 23, 255).Frame(BeaconKind::kIbeacon).Values(kIbeacon),
};

}  // namespace

const ModelRow* Models() {
    return kModels;
}

size_t RowCount() {
    return sizeof kModels / sizeof kModels[0];
}

size_t ModelCount() {
    size_t count = 0;
    for (const ModelRow& row : kModels)
        count += row.alias ? 0 : 1;
    return count;
}

}  // namespace quorrel::sensors
