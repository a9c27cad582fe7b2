// SPDX-License-Identifier: GPL-3.0-or-later
// One input report as it arrived, before anything is made of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "feed/source_info.h"

namespace quorrel {

struct FeedReport {
    const SourceInfo* source = nullptr;  // never null once pushed
    int64_t arrivalUs = 0;               // Unix time in microseconds, stamped where it arrived
    uint8_t reportId = 0;
    const uint8_t* data = nullptr;  // the bytes after the report ID, valid during the call
    size_t size = 0;
};

}  // namespace quorrel
