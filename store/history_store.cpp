// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/history_store.h"

#include <utility>

namespace quorrel {

HistoryStore::HistoryStore(HistoryOptions options)
    : recorder_(options),
      // The worker's tick is the commit interval, so that summed reports are committed on
      // time also when no more come.
      worker_(
          options.queueCapacity, [this](std::vector<StoreItem>& items) { Consume(items); },
          options.commitInterval) {}

HistoryStore::~HistoryStore() {
    worker_.Stop();  // consumes what is queued; the worker's thread has ended after this
    recorder_.Finish();
}

void HistoryStore::Consume(std::vector<StoreItem>& items) {
    recorder_.Consume(items);
    bool commit;
    {
        std::lock_guard<std::mutex> lock(flushMutex_);
        commit = commitWanted_;
    }
    if (commit)
        recorder_.Commit();
    CopyCounts();
    if (commit) {
        std::lock_guard<std::mutex> lock(flushMutex_);
        commitWanted_ = false;
        ++commitsDone_;
        flushDone_.notify_all();
    }
}

void HistoryStore::CopyCounts() {
    lost_ = recorder_.lost();
    committed_ = recorder_.committed();
    failed_ = recorder_.failed();
}

void HistoryStore::Flush() {
    // Everything submitted so far is first handed to the recorder; the commit asked for
    // after that then holds it.
    worker_.Flush();
    std::unique_lock<std::mutex> lock(flushMutex_);
    commitWanted_ = true;
    uint64_t target = commitsDone_ + 1;
    flushDone_.wait(lock, [&] { return commitsDone_ >= target; });
}

}  // namespace quorrel
