// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/record_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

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

// A log with a capacity keeps the newest rows, at every edge of its blocks: the oldest leave
// one by one, the numbering goes on, and the memory stays within two blocks of the rows kept.
TEST(RecordLogTest, ACapacityKeepsTheNewestRowsAndTheirNumbers) {
    const size_t block = RecordLog::kRowsPerBlock;
    struct Case {
        size_t capacity;
        size_t appended;
    };
    const Case cases[] = {{0, 5},          {1, 3},         {10, 10},        {10, 11},
                          {block, block},  {block, block + 1}, {block - 1, 3 * block + 5},
                          {block + 1, 5 * block}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " of " << c.appended);
        RecordLog log;
        log.SetCapacity(c.capacity);
        for (size_t i = 0; i < c.appended; ++i)
            log.Append(AddressOf(i), -1, static_cast<int64_t>(i));
        const size_t kept = std::min(c.capacity, c.appended);
        ASSERT_EQ(log.size(), kept);
        EXPECT_EQ(log.dropped(), c.appended - kept);
        for (size_t row = 0; row < kept; ++row) {
            const size_t number = log.dropped() + row;  // the row's number, less one
            ASSERT_EQ(log[row].timeMs, static_cast<int64_t>(number));
            ASSERT_EQ(RecordAddressText(log[row]), AddressOf(number));
        }
        EXPECT_LE(log.MemoryBytes(), (kept / block + 3) * block * sizeof(RecordRow));
    }
}

// Lowering the capacity of a full log drops its oldest rows at once; a Clear numbers from 1.
TEST(RecordLogTest, LoweringTheCapacityAndClearing) {
    RecordLog log;
    for (size_t i = 0; i < 100; ++i)
        log.Append(AddressOf(i), -1, static_cast<int64_t>(i));
    log.SetCapacity(30);
    ASSERT_EQ(log.size(), 30u);
    EXPECT_EQ(log.dropped(), 70u);
    EXPECT_EQ(log[0].timeMs, 70);
    log.Append(AddressOf(100), -1, 100);
    EXPECT_EQ(log[0].timeMs, 71);
    EXPECT_EQ(log[29].timeMs, 100);
    log.Clear();
    EXPECT_EQ(log.dropped(), 0u);
    log.Append(AddressOf(1), -1, 1);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(log.capacity(), 30u);
}

}  // namespace
}  // namespace quorrel
