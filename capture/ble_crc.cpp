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

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ kReversedPolynomial : crc >> 1;
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t BleCrc24(const uint8_t* pdu, size_t size, uint32_t init) {
    uint32_t crc = Reverse24(init);
    for (size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ kTable[(crc ^ pdu[i]) & 0xFF];
    return crc;
}

}  // namespace quorrel
