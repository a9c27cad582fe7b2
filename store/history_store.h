// SPDX-License-Identifier: GPL-3.0-or-later
// The history store: producers hand over copies of what they saw and never wait; the
// store's own thread (a bounded queue's worker) is the only one that touches the database.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "feed/bounded_queue_worker.h"
#include "store/history_recorder.h"
#include "store/store_items.h"

namespace quorrel {

class HistoryStore {
public:
    // Starts the store's thread, which opens the database. A database that cannot be used
    // is reported once through options.onError.
    explicit HistoryStore(HistoryOptions options);
    // Stores what is still queued and ends the session.
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Never waits for the disk. False when the queue is full: the item is dropped and
    // counted.
    bool Submit(const StoreItem& item) { return worker_.Push(item); }

    // Waits until everything submitted before the call is committed (or lost to a failed
    // database). For tests, benchmarks and an orderly end.
    void Flush();

    // Taken into the queue, including what a failed database lost later.
    uint64_t accepted() const { return worker_.accepted(); }
    // Refused by a full queue, or lost to a failed database.
    uint64_t dropped() const { return worker_.dropped() + lost_.load(); }
    uint64_t lost() const { return lost_.load(); }
    // What waits for the store's thread now, and the most that may wait.
    size_t queued() const { return worker_.queued(); }
    size_t capacity() const { return worker_.capacity(); }
    uint64_t committed() const { return committed_.load(); }
    bool failed() const { return failed_.load(); }

private:
    void Consume(std::vector<StoreItem>& items);
    void CopyCounts();

    HistoryRecorder recorder_;  // touched by the store's thread only, and after it ends
    // Copies of the recorder's counts, for other threads.
    std::atomic<uint64_t> lost_{0};
    std::atomic<uint64_t> committed_{0};
    std::atomic<bool> failed_{false};

    // Flush asks for a commit, which the next call of the worker makes.
    std::mutex flushMutex_;
    std::condition_variable flushDone_;
    bool commitWanted_ = false;
    uint64_t commitsDone_ = 0;

    // Last, so that its thread starts when everything it uses is ready and ends first.
    BoundedQueueWorker<StoreItem> worker_;
};

}  // namespace quorrel
