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

    size_t size() const { return rows_.size(); }
    const RecordRow& operator[](size_t index) const { return rows_[index]; }
    size_t MemoryBytes() const { return rows_.capacity() * sizeof(RecordRow); }

private:
    std::vector<RecordRow> rows_;
};

std::string RecordAddressText(const RecordRow& row);

}  // namespace quorrel
