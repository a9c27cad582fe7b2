// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/record_log.h"

#include "decode/hex_text.h"
#include "decode/scan_report_frame.h"

namespace quorrel {

void RecordLog::Append(std::string_view address, int32_t rssi, int64_t timeMs) {
    if (capacity_ == 0) {
        ++dropped_;
        return;
    }
    RecordRow row;
    row.timeMs = timeMs;
    row.rssi = rssi;
    // The address text is always six "XX" pairs joined by ':'; keep only the bytes.
    for (size_t i = 0; i < 6 && i * 3 + 1 < address.size(); ++i) {
        row.address[i] = static_cast<uint8_t>(HexDigitValue(address[i * 3]) * 16 +
                                              HexDigitValue(address[i * 3 + 1]));
    }
    if (size_ >= capacity_)
        DropOldest();
    if (blocks_.empty() || blocks_.back().size() == kRowsPerBlock) {
        if (spare_.capacity() > 0) {
            blocks_.push_back(std::move(spare_));
            spare_ = {};
        } else {
            // Reserved, not filled: a block's pages are touched only as its rows come.
            blocks_.emplace_back();
            blocks_.back().reserve(kRowsPerBlock);
        }
    }
    blocks_.back().push_back(row);
    ++size_;
}

void RecordLog::DropOldest() {
    ++head_;
    --size_;
    ++dropped_;
    if (head_ == kRowsPerBlock) {
        spare_ = std::move(blocks_.front());
        spare_.clear();
        blocks_.pop_front();
        head_ = 0;
    }
}

void RecordLog::SetCapacity(size_t rows) {
    capacity_ = rows;
    while (size_ > capacity_)
        DropOldest();
    if (size_ == 0) {
        blocks_.clear();
        spare_ = {};
        head_ = 0;
    }
}

void RecordLog::Clear() {
    // The first block is kept for the rows that come next: a Clear during a stream of
    // reports then costs no allocation, and the memory kept is one block at most.
    if (blocks_.size() > 1)
        blocks_.resize(1);
    blocks_.shrink_to_fit();
    if (!blocks_.empty())
        blocks_.front().clear();
    spare_ = {};
    head_ = 0;
    size_ = 0;
    dropped_ = 0;
}

std::string RecordAddressText(const RecordRow& row) {
    // AddressTextFromBytes formats from the sixth byte down; the row keeps text order.
    const uint8_t reversed[6] = {row.address[5], row.address[4], row.address[3],
                                 row.address[2], row.address[1], row.address[0]};
    return AddressTextFromBytes(reversed);
}

}  // namespace quorrel
