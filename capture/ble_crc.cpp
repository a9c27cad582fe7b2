// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ble_crc.h"

#include <array>

namespace quorrel {

namespace {

// The polynomial x^24 + x^10 + x^9 + x^6 + x^4 + x^3 + x + 1 with its bits reversed, for a
// register that shifts right as bits go in least significant first.
constexpr uint32_t kReversedPolynomial = 0xDA6000;

constexpr uint32_t Reverse24(uint32_t value) {
    uint32_t result = 0;
    for (int i = 0; i < 24; ++i) {
        if (value & (1u << i))
            result |= 1u << (23 - i);
    }
    return result;
}

// Four tables, so that four bytes go in per step: table[k][b] is the register after byte b
// and k zero bytes. Captures of a million adverts check a CRC for each.
using CrcTables = std::array<std::array<uint32_t, 256>, 4>;

constexpr CrcTables MakeTables() {
    CrcTables tables{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ kReversedPolynomial : crc >> 1;
        tables[0][byte] = crc;
    }
    for (size_t k = 1; k < 4; ++k) {
        for (uint32_t byte = 0; byte < 256; ++byte) {
            uint32_t previous = tables[k - 1][byte];
            tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr CrcTables kTables = MakeTables();
constexpr uint32_t kReversedAdvertisingInit = Reverse24(kAdvertisingCrcInit);

}  // namespace

uint32_t BleCrc24(const uint8_t* pdu, size_t size, uint32_t init) {
    uint32_t crc = init == kAdvertisingCrcInit ? kReversedAdvertisingInit : Reverse24(init);
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        // The register is 24 bits wide: its three bytes meet the first three input bytes,
        // and the fourth byte meets zeros.
        uint32_t word =
            crc ^ (uint32_t(pdu[i]) | uint32_t(pdu[i + 1]) << 8 | uint32_t(pdu[i + 2]) << 16);
        crc = kTables[3][word & 0xFF] ^ kTables[2][(word >> 8) & 0xFF] ^
              kTables[1][(word >> 16) & 0xFF] ^ kTables[0][pdu[i + 3]];
    }
    for (; i < size; ++i)
        crc = (crc >> 8) ^ kTables[0][(crc ^ pdu[i]) & 0xFF];
    return crc;
}

}  // namespace quorrel
