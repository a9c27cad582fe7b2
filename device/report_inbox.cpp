// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/report_inbox.h"

#include <algorithm>

namespace quorrel {

ReportInbox::ReportInbox(size_t perDeviceCapacity, MicrosecondClock clock)
    : perDeviceCapacity_(perDeviceCapacity), clock_(std::move(clock)) {}

ReportInbox::PushResult ReportInbox::Push(HidDevice* device, const uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    DeviceCounts& counts = counts_[device];
    if (counts.waiting >= perDeviceCapacity_) {
        ++counts.dropped;
        ++droppedInAll_;
        // The flag outlasts the entry in firstDrops_, which TakeFirstDrops empties, so further
        // drops don't list the device again.
        if (!counts.dropNoticed) {
            counts.dropNoticed = true;
            firstDrops_.push_back(device);
        }
        // The drain is due anyway: the device's queue is full.
        return PushResult::kDropped;
    }
    ++counts.waiting;
    // The bytes are copied, so the reader can reuse its buffer. The clock runs with the lock held
    // and must not call back into the inbox.
    queue_.push_back({device, clock_(), std::vector<uint8_t>(data, data + size)});
    if (drainDue_)
        return PushResult::kQueued;
    drainDue_ = true;
    return PushResult::kQueuedWake;
}

std::optional<ReportInbox::Entry> ReportInbox::TakeFront() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty())
        return std::nullopt;
    Entry entry = std::move(queue_.front());
    queue_.pop_front();
    --counts_[entry.device].waiting;
    return entry;
}

bool ReportInbox::EndDrain() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Decided under the lock Push takes, so a report is either seen here or gets kQueuedWake from
    // its own Push. With 1,500 waiting, a pass of 1,024 leaves 476 and the flag stays set.
    drainDue_ = !queue_.empty();
    return drainDue_;
}

std::vector<ReportInbox::Entry> ReportInbox::TakeAllOf(const HidDevice* device) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Entry> taken;
    // Stable, so the reports taken and those left for other devices both keep the order they were
    // read in.
    auto kept = std::stable_partition(queue_.begin(), queue_.end(),
                                      [device](const Entry& e) { return e.device != device; });
    std::move(kept, queue_.end(), std::back_inserter(taken));
    queue_.erase(kept, queue_.end());
    // The waiting count has to go together with the reports it counts. drainDue_ stays untouched:
    // a drain already posted may find the queue empty, and its EndDrain then clears the flag.
    counts_.erase(device);
    firstDrops_.erase(std::remove(firstDrops_.begin(), firstDrops_.end(), device),
                      firstDrops_.end());
    return taken;
}

std::vector<HidDevice*> ReportInbox::TakeFirstDrops() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<HidDevice*> drops;
    drops.swap(firstDrops_);
    return drops;
}

uint64_t ReportInbox::Dropped(const HidDevice* device) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = counts_.find(device);
    return found == counts_.end() ? 0 : found->second.dropped;
}

uint64_t ReportInbox::DroppedInAll() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return droppedInAll_;
}

size_t ReportInbox::Waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void ReportInbox::SetClock(MicrosecondClock clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Push calls clock_ on the reader threads, so it is replaced only under the lock.
    clock_ = std::move(clock);
}

}  // namespace quorrel
