// SPDX-License-Identifier: GPL-3.0-or-later
// Dissects an advertising data block into AD structures and their fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dissect/dissection.h"

namespace quorrel {

// The most bytes of a block that are dissected: offsets are 16-bit. Advertising data is
// at most 1,650 bytes even with extended advertising.
inline constexpr size_t kMaxDissectedBlock = 0xFFFF;

// Replaces `out` with the dissection of `size` bytes at `block`. Never reads outside them;
// a structure whose length runs past the end, or a zero length before the end, is kept
// with its problem set and ends the walk. Reusing one Dissection avoids allocation.
void DissectAdvData(const uint8_t* block, size_t size, Dissection& out);

}  // namespace quorrel
