// SPDX-License-Identifier: GPL-3.0-or-later
// A plain text rendering of a dissection for the tests' expectations: one line per
// structure and per field, indented by depth, with each field's offset and length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dissect/dissection.h"

namespace quorrel::test {

// "@0 Flags (0x01) len 2" for a structure, "  Flags = 0x06 @2+1" for a field, and
// "  ! the problem" under a malformed structure.
std::string TreeText(const std::vector<uint8_t>& block, const Dissection& dissection);

// Dissects `block` and renders it.
std::string DissectToText(const std::vector<uint8_t>& block);

std::vector<uint8_t> Hex(const std::string& text);

}  // namespace quorrel::test
