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
    if (offset >= kWorkingCopySize)
        return 0;
    const size_t room = kWorkingCopySize - offset;
    const void* zero = std::memchr(bytes_ + offset, 0, room);
    return zero ? size_t(static_cast<const uint8_t*>(zero) - (bytes_ + offset)) : room;
}

}  // namespace quorrel
