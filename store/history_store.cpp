#include "store/history_store.h"

#include <utility>

namespace quorrel {

HistoryStore::HistoryStore(HistoryOptions options)
    : recorder_(options),
      capacity_(options.queueCapacity),
      // The thread wakes at least this often, so that summed reports are committed on time
      // also when no more come.
      tick_(options.commitInterval) {
    thread_ = std::thread([this] { Run(); });
}

HistoryStore::~HistoryStore() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

bool HistoryStore::Submit(const StoreItem& item) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || queue_.size() >= capacity_) {
            ++refused_;
            return false;
        }
        queue_.push_back(item);
    }
    wake_.notify_one();
    return true;
}

void HistoryStore::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    uint64_t request = ++flushesWanted_;
    wake_.notify_one();
    done_.wait(lock, [&] { return flushesDone_ >= request || finished_; });
}

uint64_t HistoryStore::dropped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refused_ + lost_;
}

uint64_t HistoryStore::committed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return committed_;
}

bool HistoryStore::failed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

void HistoryStore::Run() {
    std::vector<StoreItem> batch;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, tick_, [this] {
            return !queue_.empty() || stopping_ || flushesWanted_ > flushesDone_;
        });
        batch.swap(queue_);
        bool last = stopping_;
        uint64_t flushes = flushesWanted_;
        lock.unlock();

        recorder_.Consume(batch);
        batch.clear();
        if (flushes > flushesDone_)
            recorder_.Commit();
        if (last)
            recorder_.Finish();

        lock.lock();
        flushesDone_ = flushes;
        lost_ = recorder_.lost();
        committed_ = recorder_.committed();
        failed_ = recorder_.failed();
        done_.notify_all();
        if (last)
            break;
    }
    finished_ = true;
    done_.notify_all();
}

}  // namespace quorrel
