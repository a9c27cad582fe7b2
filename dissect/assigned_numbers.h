// SPDX-License-Identifier: GPL-3.0-or-later
// Names of Bluetooth assigned numbers: company identifiers, service UUIDs and appearance
// values. Each returns nullptr for a number it does not know; the names live as long as
// the program.
#pragma once

#include <cstdint>

namespace quorrel {

const char* CompanyName(uint16_t companyId);
const char* ServiceName16(uint16_t uuid);
// `uuid` in the order a UUID is written (most significant byte first).
const char* ServiceName128(const uint8_t uuid[16]);
// `category` is the appearance value shifted right by six.
const char* AppearanceCategoryName(uint16_t category);
const char* AppearanceSubcategoryName(uint16_t appearance);

}  // namespace quorrel
