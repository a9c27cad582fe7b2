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
constexpr ValueSpec kAtc1441[] = {
    V("tempc", "°C", 6, 2).Be().Signed().Scale(0.1, 1),
    V("hum", "%", 8, 1),
    V("batt", "%", 9, 1),
    V("volt", "V", 10, 2).Be().Scale(0.001, 3),
};

// pvvx: address reversed, then little-endian hundredths.
constexpr ValueSpec kPvvx[] = {
    V("tempc", "°C", 6, 2).Signed().Scale(0.01, 2),
    V("hum", "%", 8, 2).Scale(0.01, 2),
    V("volt", "V", 10, 2).Scale(0.001, 3),
    V("batt", "%", 12, 1),
};

// --- Govee (company 0xEC88 and others; readings packed in three bytes) ---

constexpr ValueSpec kGoveePacked1[] = {
    V("tempc", "°C", 1, 3).Be().Tf(kPackedTemp).Scale(0.1, 1),
    V("hum", "%", 1, 3).Be().Tf(kPackedHum).Scale(0.1, 1),
    V("batt", "%", 4, 1),
};

// --- Ruuvi (company 0x0499) ---

// Data format 5 ("RAWv2"): big-endian, each value's all-ones or minimum means not measured.
constexpr ValueSpec kRuuvi5[] = {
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

constexpr ModelSpec kModels[] = {
    M("Xiaomi", "LYWSD03MMC_ATC", kSvc, 0x181A, 13, 13).Values(kAtc1441),
    M("Xiaomi", "LYWSD03MMC_PVVX", kSvc, 0x181A, 15, 15).Values(kPvvx),
    M("Govee", "H5075", kMfr, 0xEC88, 6, 6).Name("GVH5075").Values(kGoveePacked1),
    M("Ruuvi", "RuuviTag_RAWv2", kMfr, 0x0499, 24, 24).Fix(0, 0x05).Values(kRuuvi5),
};

}  // namespace

const ModelSpec* Models() {
    return kModels;
}

size_t ModelCount() {
    return sizeof kModels / sizeof kModels[0];
}

}  // namespace quorrel::sensors
