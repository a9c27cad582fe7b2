// SPDX-License-Identifier: GPL-3.0-or-later
// Turns one advert heard by another tool into the report a scanner would have sent for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorrel {

struct Advert {
    std::array<uint8_t, 6> addressOnAir{};  // least significant byte first, as packets carry it
    int rssi = 0;
    const uint8_t* data = nullptr;  // the advertising data
    size_t size = 0;
};

// Fills `report` with the 64 bytes a scanner sends, the bytes BuildScanReport makes of the
// same advert, without its allocations: the readers build one per packet. Returns false
// when the advertising data did not all fit and was cut, as the scanner cuts it.
bool BuildAdvertReport(const Advert& advert, uint8_t (&report)[64]);
bool BuildAdvertReport(const Advert& advert, std::vector<uint8_t>& report);

}  // namespace quorrel
