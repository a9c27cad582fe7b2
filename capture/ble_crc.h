// SPDX-License-Identifier: GPL-3.0-or-later
// The CRC-24 of a Bluetooth LE link-layer packet.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorrel {

// The CRC initial value of every packet on the advertising access address.
inline constexpr uint32_t kAdvertisingCrcInit = 0x555555;

// The CRC over a PDU (header and payload) as it goes on air, each byte least significant
// bit first. The result is in the byte order the packet carries it: its low byte is the
// first CRC byte on air.
uint32_t BleCrc24(const uint8_t* pdu, size_t size, uint32_t init = kAdvertisingCrcInit);

}  // namespace quorrel
