// SPDX-License-Identifier: GPL-3.0-or-later
// The generated tables behind assigned_numbers.h; only assigned_numbers.cpp reads them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorrel::assigned {

// A number and the offset of its name in kNamePool.
struct NumberName {
    uint16_t number;
    uint32_t nameOffset;
};

// A 128-bit UUID, its bytes in the order it is written, and the offset of its name.
struct UuidName {
    uint8_t uuid[16];
    uint32_t nameOffset;
};

// Each table is sorted by number (or UUID bytes).
extern const char kNamePool[];
extern const NumberName kCompanies[];
extern const size_t kCompaniesCount;
extern const NumberName kServices16[];
extern const size_t kServices16Count;
extern const UuidName kServices128[];
extern const size_t kServices128Count;
extern const NumberName kAppearanceCategories[];
extern const size_t kAppearanceCategoriesCount;
// Keyed by the whole appearance value: category in bits 15-6, subcategory in bits 5-0.
extern const NumberName kAppearanceSubcategories[];
extern const size_t kAppearanceSubcategoriesCount;

}  // namespace quorrel::assigned
