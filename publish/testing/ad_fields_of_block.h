// SPDX-License-Identifier: GPL-3.0-or-later
// The published fields of advertising data that a test or benchmark makes by hand, outside
// any feed: its facts are read first, as the feed reads them for every report, and the fields
// come from them through the same call the feed's publishing tap makes.
#pragma once

#include <cstdint>
#include <string>

#include "decode/advert_facts.h"
#include "publish/ad_fields.h"

namespace quorrel::testing {

inline AdFields AdFieldsOfBlock(const uint8_t* block, size_t size) {
    AdvertFacts facts;
    ReadAdvertFacts(block, size, facts);
    return ReadAdFields(facts, block);
}

inline AdFields AdFieldsOfBlock(const std::string& block) {
    return AdFieldsOfBlock(reinterpret_cast<const uint8_t*>(block.data()), block.size());
}

}  // namespace quorrel::testing
