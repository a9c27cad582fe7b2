// SPDX-License-Identifier: GPL-3.0-or-later
// A bounds-checked walk over a packet's bytes: every read past the end gives zero and marks
// the cursor as overrun, so a parser reads its fields in order and checks once at the end.
// The dissector's ByteCursor reads the other way (a read that does not fit reads nothing and
// the decoder goes on); the two have names of their own because both are linked into one
// program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorrel {

inline uint16_t LoadU16Le(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LoadU32Le(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline uint32_t LoadU32Be(const uint8_t* p) {
    return uint32_t{p[3]} | uint32_t{p[2]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[0]} << 24;
}
inline uint64_t LoadU64Be(const uint8_t* p) {
    return uint64_t{LoadU32Be(p)} << 32 | LoadU32Be(p + 4);
}
inline uint32_t LoadU32(const uint8_t* p, bool bigEndian) {
    return bigEndian ? LoadU32Be(p) : LoadU32Le(p);
}
inline uint16_t LoadU16(const uint8_t* p, bool bigEndian) {
    return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : LoadU16Le(p);
}

class PacketCursor {
public:
    PacketCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t U8() { return Has(1) ? data_[pos_++] : Overrun(); }
    // The next `count` bytes, or null (and overrun) when fewer are left.
    const uint8_t* Take(size_t count) {
        if (!Has(count)) {
            Overrun();
            return nullptr;
        }
        const uint8_t* start = data_ + pos_;
        pos_ += count;
        return start;
    }
    void Skip(size_t count) { Take(count); }

    bool ok() const { return !overrun_; }
    size_t remaining() const { return size_ - pos_; }
    size_t position() const { return pos_; }

private:
    bool Has(size_t count) const { return !overrun_ && size_ - pos_ >= count; }
    uint8_t Overrun() {
        overrun_ = true;
        pos_ = size_;
        return 0;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool overrun_ = false;
};

}  // namespace quorrel
