// SPDX-License-Identifier: GPL-3.0-or-later
// A queue of bounded length drained by a thread of its own: what a tap that writes to a disk
// or a network puts between the feed, which must never wait, and the slow side.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace quorrel {

template <typename Item>
class BoundedQueueWorker {
public:
    // Takes the items queued so far, in order, on the worker's thread. It is also called with
    // no items at least once every `tick`, so a writer can flush or commit on time.
    using Consumer = std::function<void(std::vector<Item>& batch)>;

    BoundedQueueWorker(size_t capacity, Consumer consume,
                       std::chrono::milliseconds tick = std::chrono::milliseconds(250))
        : capacity_(capacity), consume_(std::move(consume)), tick_(tick) {
        thread_ = std::thread([this] { Run(); });
    }

    // Hands over what is still queued, then ends the thread.
    ~BoundedQueueWorker() { Stop(); }

    BoundedQueueWorker(const BoundedQueueWorker&) = delete;
    BoundedQueueWorker& operator=(const BoundedQueueWorker&) = delete;

    // Never waits. False when the queue is full: the item is dropped and counted.
    bool Push(Item item) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_ || queue_.size() >= capacity_) {
                dropped_.fetch_add(1, std::memory_order_relaxed);
                return false;
            }
            queue_.push_back(std::move(item));
            ++pushed_;
        }
        wake_.notify_one();
        return true;
    }

    // Waits until every item pushed before the call has been consumed.
    void Flush() {
        std::unique_lock<std::mutex> lock(mutex_);
        uint64_t target = pushed_;
        wake_.notify_one();
        done_.wait(lock, [&] { return consumed_ >= target || finished_; });
    }

    // Consumes what is queued and ends the thread; later pushes are dropped.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    uint64_t accepted() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return pushed_;
    }
    uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
    size_t queued() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return queue_.size();
    }
    size_t capacity() const { return capacity_; }

private:
    void Run() {
        std::vector<Item> batch;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait_for(lock, tick_, [this] { return !queue_.empty() || stopping_; });
            batch.swap(queue_);
            bool last = stopping_;
            lock.unlock();
            size_t taken = batch.size();
            consume_(batch);
            batch.clear();
            lock.lock();
            consumed_ += taken;
            done_.notify_all();
            if (last && queue_.empty())
                break;
        }
        finished_ = true;
        done_.notify_all();
    }

    const size_t capacity_;
    Consumer consume_;
    const std::chrono::milliseconds tick_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Item> queue_;
    uint64_t pushed_ = 0;
    uint64_t consumed_ = 0;
    std::atomic<uint64_t> dropped_{0};
    bool stopping_ = false;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace quorrel
