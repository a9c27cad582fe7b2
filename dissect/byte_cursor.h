// SPDX-License-Identifier: GPL-3.0-or-later
// A read position inside one span of a byte block. Every read checks that its bytes lie
// inside the span first; a read that does not fit reads nothing and leaves the position
// where it was, so a decoder can never look outside the block whatever the bytes claim.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorrel {

enum class ByteOrder : uint8_t { kLittle, kBig };

class ByteCursor {
public:
    // Reads inside [begin, end) of `block`; `end` must not exceed the block's size.
    ByteCursor(const uint8_t* block, size_t begin, size_t end)
        : block_(block), position_(begin), end_(end < begin ? begin : end) {}

    const uint8_t* block() const { return block_; }
    size_t Position() const { return position_; }
    size_t End() const { return end_; }
    size_t Remaining() const { return end_ - position_; }
    bool Has(size_t count) const { return count <= Remaining(); }

    // The byte `ahead` bytes after the position, or 0 outside the span.
    uint8_t Peek(size_t ahead = 0) const {
        return ahead < Remaining() ? block_[position_ + ahead] : 0;
    }

    // Reads an unsigned value of `size` bytes (1 to 8) and moves past it. Returns false,
    // reading nothing, when fewer bytes are left.
    bool Read(size_t size, ByteOrder order, uint64_t& value) {
        if (size == 0 || size > 8 || !Has(size))
            return false;
        value = 0;
        for (size_t k = 0; k < size; ++k) {
            size_t index = order == ByteOrder::kBig ? k : size - 1 - k;
            value = (value << 8) | block_[position_ + index];
        }
        position_ += size;
        return true;
    }

    bool Skip(size_t count) {
        if (!Has(count))
            return false;
        position_ += count;
        return true;
    }

private:
    const uint8_t* block_;
    size_t position_;
    size_t end_;
};

// `value` of `size` bytes read as two's complement.
inline int64_t SignExtend(uint64_t value, size_t size) {
    if (size >= 8)
        return static_cast<int64_t>(value);
    const uint64_t signBit = uint64_t{1} << (size * 8 - 1);
    return static_cast<int64_t>((value ^ signBit) - signBit);
}

}  // namespace quorrel
