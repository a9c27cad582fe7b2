// SPDX-License-Identifier: GPL-3.0-or-later
// The value text of a dissected field, made from the field and the block it was read from.
#pragma once

#include <cstdint>
#include <string>

#include "dissect/dissection.h"

namespace quorrel {

// Appends the value text of `field` to `out`; `block` is the block the dissection read.
void AppendValueText(std::string& out, const Field& field, const uint8_t* block);
std::string ValueText(const Field& field, const uint8_t* block);

}  // namespace quorrel
