// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 checks for text taken from advertising data, which may hold any bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorrel {

// The length of the valid UTF-8 sequence at the start of `size` bytes at `bytes` (size > 0),
// or 0 when they do not start with one. Overlong forms, surrogates and values above
// U+10FFFF are not valid.
size_t Utf8SequenceLength(const uint8_t* bytes, size_t size);

// The code point of the valid UTF-8 sequence of `length` bytes at `bytes`.
uint32_t CodePoint(const uint8_t* bytes, size_t length);

// Appends `size` bytes as UTF-8, each byte that starts no valid sequence as U+FFFD.
void AppendUtf8(std::string& out, const uint8_t* bytes, size_t size);

}  // namespace quorrel
