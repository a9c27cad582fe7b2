// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/record_log.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace quorrel {
namespace {

std::string AddressOf(size_t i) {
    char text[20];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:00:00:%02X", unsigned(i >> 16 & 0xFF),
                  unsigned(i >> 8 & 0xFF), unsigned(i & 0xFF), unsigned(i % 7));
    return text;
}

// Rows on both sides of every block edge keep what was appended, the memory held stays
// within one block of what the rows need, and a cleared log starts afresh, keeping one block
// for the rows to come.
TEST(RecordLogTest, RowsAcrossBlocksKeepTheirValuesAndMemoryGrowsByBlocks) {
    const size_t block = RecordLog::kRowsPerBlock;
    const size_t count = 2 * block + 3;
    RecordLog log;
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < count; ++i)
            log.Append(AddressOf(i), -static_cast<int32_t>(i % 100), static_cast<int64_t>(i) * 10);
        ASSERT_EQ(log.size(), count);
        for (size_t i : {size_t{0}, block - 1, block, 2 * block - 1, 2 * block, count - 1}) {
            SCOPED_TRACE(i);
            EXPECT_EQ(RecordAddressText(log[i]), AddressOf(i));
            EXPECT_EQ(log[i].rssi, -static_cast<int32_t>(i % 100));
            EXPECT_EQ(log[i].timeMs, static_cast<int64_t>(i) * 10);
        }
        EXPECT_EQ(log.MemoryBytes(), 3 * block * sizeof(RecordRow));
        log.Clear();
        EXPECT_EQ(log.size(), 0u);
        EXPECT_EQ(log.MemoryBytes(), block * sizeof(RecordRow));
    }
}

}  // namespace
}  // namespace quorrel
