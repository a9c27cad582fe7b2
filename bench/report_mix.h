// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' mix of scanner reports, from 10,000 distinct advertisers: iBeacons, named
// advertisers with 16-bit UUID lists, service data advertisers, and now and then a counter
// reply. Every report is a prebuilt 64-byte input report, the bytes after the report ID.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorrel {

inline constexpr int kMixAdvertisers = 10000;
inline constexpr size_t kMixReports = 200000;

// The same reports on every call.
std::vector<std::vector<uint8_t>> BuildMix();

// The same mix with every third report a sensor's advert (thermometers, a tank sensor,
// a toothbrush, SwitchBot and Qingping devices, ...), for measuring the sensor decoders.
std::vector<std::vector<uint8_t>> BuildSensorMix();

}  // namespace quorrel
