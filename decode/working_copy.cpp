// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/working_copy.h"

#include <algorithm>
#include <cstring>

namespace quorrel {

WorkingCopy::WorkingCopy(const uint8_t* data, size_t size) {
    size_t kept = std::min(size, kReportSize);
    if (kept > 0)
        std::memcpy(bytes_, data, kept);
}

size_t WorkingCopy::TextLength(size_t offset) const {
    size_t end = offset;
    while (end < kWorkingCopySize && bytes_[end] != 0)
        ++end;
    return end - offset;
}

}  // namespace quorrel
