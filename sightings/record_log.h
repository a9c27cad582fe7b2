// SPDX-License-Identifier: GPL-3.0-or-later
// The record view's rows: one compact row per report that passed the filter. The texts are
// made only when a row is shown or exported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorrel {

struct RecordRow {
    int64_t timeMs = 0;  // Unix time in milliseconds when the row was made
    int32_t rssi = 0;
    uint8_t address[6] = {};  // in the order the address text shows them
};

class RecordLog {
public:
    // `address` is an address text of the form "6B:CD:FE:4D:AB:10".
    void Append(std::string_view address, int32_t rssi, int64_t timeMs);
    void Clear();

    size_t size() const { return size_; }
    const RecordRow& operator[](size_t index) const {
        return blocks_[index >> kBlockShift][index & (kRowsPerBlock - 1)];
    }
    size_t MemoryBytes() const { return blocks_.size() * kRowsPerBlock * sizeof(RecordRow); }

    static constexpr size_t kBlockShift = 12;  // 96 KiB blocks, below mmap thresholds
    static constexpr size_t kRowsPerBlock = size_t{1} << kBlockShift;

private:
    // Rows live in fixed blocks that never move: a log of millions of rows grows by one
    // block at a time, never copies itself on the GUI thread, and never holds an old and a
    // new copy at once, so its memory stays within one block of what the rows need.
    std::vector<std::vector<RecordRow>> blocks_;  // each reserved to kRowsPerBlock
    size_t size_ = 0;
};

std::string RecordAddressText(const RecordRow& row);

}  // namespace quorrel
