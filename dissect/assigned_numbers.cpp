// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/assigned_numbers.h"

#include <algorithm>
#include <cstring>

#include "dissect/assigned_numbers_tables.h"

namespace quorrel {

namespace {

using assigned::kNamePool;

const char* FindNumber(const assigned::NumberName* table, size_t count, uint16_t number) {
    const assigned::NumberName* end = table + count;
    const assigned::NumberName* row = std::lower_bound(
        table, end, number,
        [](const assigned::NumberName& entry, uint16_t value) { return entry.number < value; });
    if (row == end || row->number != number)
        return nullptr;
    return kNamePool + row->nameOffset;
}

}  // namespace

const char* CompanyName(uint16_t companyId) {
    return FindNumber(assigned::kCompanies, assigned::kCompaniesCount, companyId);
}

const char* ServiceName16(uint16_t uuid) {
    return FindNumber(assigned::kServices16, assigned::kServices16Count, uuid);
}

const char* ServiceName128(const uint8_t uuid[16]) {
    const assigned::UuidName* begin = assigned::kServices128;
    const assigned::UuidName* end = begin + assigned::kServices128Count;
    const assigned::UuidName* row =
        std::lower_bound(begin, end, uuid, [](const assigned::UuidName& entry, const uint8_t* key) {
            return std::memcmp(entry.uuid, key, 16) < 0;
        });
    if (row == end || std::memcmp(row->uuid, uuid, 16) != 0)
        return nullptr;
    return kNamePool + row->nameOffset;
}

const char* AppearanceCategoryName(uint16_t category) {
    return FindNumber(assigned::kAppearanceCategories, assigned::kAppearanceCategoriesCount,
                      category);
}

const char* AppearanceSubcategoryName(uint16_t appearance) {
    return FindNumber(assigned::kAppearanceSubcategories, assigned::kAppearanceSubcategoriesCount,
                      appearance);
}

}  // namespace quorrel
