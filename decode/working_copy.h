// SPDX-License-Identifier: GPL-3.0-or-later
// The zero-filled copy of one input report that every decoding step reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorrel {

// The scanner sends 64 bytes after the report ID.
inline constexpr size_t kReportSize = 64;
// The copy is twice that, so at least 64 zero bytes always follow the report: they end the
// header text and the walk over the advertising data, and they are what the fixed-offset
// reads find past a short structure.
inline constexpr size_t kWorkingCopySize = 128;

class WorkingCopy {
public:
    // Copies at most the first kReportSize bytes of the report; the rest stays zero.
    WorkingCopy(const uint8_t* data, size_t size);

    // The byte at `offset`, or 0 past the end of the copy: no read can leave the buffer.
    uint8_t At(size_t offset) const { return offset < kWorkingCopySize ? bytes_[offset] : 0; }
    const uint8_t* data() const { return bytes_; }

    // Length of the zero-terminated text that starts at `offset` (stops at the copy's end).
    size_t TextLength(size_t offset) const;

private:
    uint8_t bytes_[kWorkingCopySize] = {};
};

}  // namespace quorrel
