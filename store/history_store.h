// The history store: producers hand over copies of what they saw and never wait; the
// store's own thread is the only one that touches the database.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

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
    bool Submit(const StoreItem& item);

    // Waits until everything submitted before the call is committed (or lost to a failed
    // database). For tests, benchmarks and an orderly end.
    void Flush();

    uint64_t dropped() const;  // refused by a full queue, or lost to a failed database
    uint64_t committed() const;
    bool failed() const;

private:
    void Run();

    HistoryRecorder recorder_;  // touched by the store's thread only, and after it ends
    const size_t capacity_;
    const std::chrono::milliseconds tick_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<StoreItem> queue_;
    uint64_t refused_ = 0;
    uint64_t flushesWanted_ = 0;  // each Flush asks for one commit of all it saw queued
    uint64_t flushesDone_ = 0;
    uint64_t lost_ = 0;  // copies of the recorder's counts, for other threads
    uint64_t committed_ = 0;
    bool failed_ = false;
    bool stopping_ = false;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace quorrel
