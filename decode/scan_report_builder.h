// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the bytes a scanner sends for one advertising packet: the encoder of the scan
// report frame, for the simulated scanner, the tests and the benchmarks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quorrel {

// `address` in the order the address text shows it ("6B:CD:FE:4D:AB:10" is
// {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10}). The result is 64 bytes: header, zero byte,
// advertising data (cut where it would not fit), zeros.
std::vector<uint8_t> BuildScanReport(const std::array<uint8_t, 6>& address, int rssi,
                                     const std::vector<uint8_t>& advData);

}  // namespace quorrel
