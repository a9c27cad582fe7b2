// SPDX-License-Identifier: GPL-3.0-or-later
#include "feed/bounded_queue_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace quorrel {
namespace {

TEST(BoundedQueueWorker, ConsumesInOrderAndFlushWaitsForEverythingPushed) {
    std::vector<int> consumed;
    BoundedQueueWorker<int> worker(1000, [&](std::vector<int>& batch) {
        consumed.insert(consumed.end(), batch.begin(), batch.end());
    });
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(worker.Push(i));
    worker.Flush();
    ASSERT_EQ(consumed.size(), 500u);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(consumed[size_t(i)], i);
    EXPECT_EQ(worker.accepted(), 500u);
    EXPECT_EQ(worker.dropped(), 0u);
}

TEST(BoundedQueueWorker, FullQueueDropsAndCountsWithoutWaiting) {
    std::mutex gate;
    gate.lock();  // the consumer is stuck until the test opens the gate
    std::atomic<int> consumed{0};
    BoundedQueueWorker<int> worker(10, [&](std::vector<int>& batch) {
        std::lock_guard<std::mutex> wait(gate);
        consumed += static_cast<int>(batch.size());
    });
    int accepted = 0;
    for (int i = 0; i < 100; ++i)
        accepted += worker.Push(i) ? 1 : 0;
    // At most the queue's bound plus the one batch already taken by the stuck consumer.
    EXPECT_LE(accepted, 20);
    EXPECT_EQ(worker.dropped(), uint64_t(100 - accepted));
    gate.unlock();
    worker.Flush();
    EXPECT_EQ(consumed.load(), accepted);
}

TEST(BoundedQueueWorker, TicksWithAnEmptyBatchAndDrainsOnStop) {
    std::atomic<int> emptyCalls{0};
    std::atomic<int> consumed{0};
    BoundedQueueWorker<int> worker(
        100,
        [&](std::vector<int>& batch) {
            if (batch.empty())
                ++emptyCalls;
            consumed += static_cast<int>(batch.size());
        },
        std::chrono::milliseconds(5));
    // Two ticks come within a few periods; a loaded machine may take longer.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (emptyCalls.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(emptyCalls.load(), 2);
    for (int i = 0; i < 50; ++i)
        worker.Push(i);
    worker.Stop();
    EXPECT_EQ(consumed.load(), 50);
    EXPECT_FALSE(worker.Push(1));  // after the stop, dropped
}

}  // namespace
}  // namespace quorrel
