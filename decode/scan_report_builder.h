// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the bytes a scanner sends for one advertising packet: the one encoder of the scan
// report frame, for the capture readers, the simulated scanner, the tests and the benchmarks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorrel {

// One advert as a packet carries it.
struct Advert {
    std::array<uint8_t, 6> addressOnAir{};  // least significant byte first, as packets carry it
    int rssi = 0;
    const uint8_t* data = nullptr;  // the advertising data
    size_t size = 0;
};

// Fills `report` with the 64 bytes a scanner sends: header, zero byte, advertising data (cut
// where it would not fit), zeros. Returns false when the advertising data did not all fit and
// was cut, as the scanner cuts it. Makes no allocation: the capture readers build one per
// packet.
bool BuildAdvertReport(const Advert& advert, uint8_t (&report)[64]);
bool BuildAdvertReport(const Advert& advert, std::vector<uint8_t>& report);

// The same with `address` in the order the address text shows it ("6B:CD:FE:4D:AB:10" is
// {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10}). The result is 64 bytes.
std::vector<uint8_t> BuildScanReport(const std::array<uint8_t, 6>& address, int rssi,
                                     const std::vector<uint8_t>& advData);

}  // namespace quorrel
