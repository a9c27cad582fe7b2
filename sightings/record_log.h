// SPDX-License-Identifier: GPL-3.0-or-later
// The record view's rows: one compact row per report that passed the filter. The texts are
// made only when a row is shown or exported. A log may keep only its newest rows: the oldest
// then leave as new ones come, and the rows kept go on being numbered from the first row
// ever appended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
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
    static constexpr size_t kKeepAll = std::numeric_limits<size_t>::max();

    // `address` is an address text of the form "6B:CD:FE:4D:AB:10".
    void Append(std::string_view address, int32_t rssi, int64_t timeMs);
    // Empties the log; the numbering starts again at 1.
    void Clear();

    // Keeps at most `rows` rows (0: none), dropping the oldest beyond them from now on.
    void SetCapacity(size_t rows);
    size_t capacity() const { return capacity_; }

    // The rows kept; index 0 is the oldest of them.
    size_t size() const { return size_; }
    const RecordRow& operator[](size_t index) const {
        const size_t at = head_ + index;
        return blocks_[at >> kBlockShift][at & (kRowsPerBlock - 1)];
    }
    // Rows appended since the last Clear that are no longer kept: the row at index i is row
    // number dropped() + i + 1 of the view.
    uint64_t dropped() const { return dropped_; }
    size_t MemoryBytes() const {
        return (blocks_.size() + (spare_.capacity() > 0 ? 1 : 0)) * kRowsPerBlock *
               sizeof(RecordRow);
    }

    static constexpr size_t kBlockShift = 12;  // 96 KiB blocks, below mmap thresholds
    static constexpr size_t kRowsPerBlock = size_t{1} << kBlockShift;

private:
    // Rows live in fixed blocks that never move: a log of millions of rows grows by one
    // block at a time, never copies itself on the GUI thread, and never holds an old and a
    // new copy at once, so its memory stays within one block of what the rows need.
    // Beyond the capacity the front block loses its rows one by one (head_ moves on) and goes
    // once they all left, kept as the spare for the next block needed.
    void DropOldest();

    std::deque<std::vector<RecordRow>> blocks_;  // each reserved to kRowsPerBlock
    std::vector<RecordRow> spare_;
    size_t head_ = 0;  // the oldest row kept, within blocks_.front()
    size_t size_ = 0;
    size_t capacity_ = kKeepAll;
    uint64_t dropped_ = 0;
};

std::string RecordAddressText(const RecordRow& row);

}  // namespace quorrel
