// SPDX-License-Identifier: GPL-3.0-or-later
// The scanner's USB identity.
#pragma once

#include <cstdint>

namespace quorrel {

inline constexpr uint16_t kScannerVendorId = 0x0AB6;
inline constexpr uint16_t kScannerProductId = 0x0165;

}  // namespace quorrel
