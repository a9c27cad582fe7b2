// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/outgoing_queue.h"

#include <algorithm>
#include <vector>

namespace quorrel {

void OutgoingQueue::Push(OutgoingMessage message) {
    waiting_.push_back({nextSequence_++, std::move(message)});
    // Messages in flight are on the wire already; only waiting ones are dropped.
    while (queued() > limit_ && !waiting_.empty()) {
        waiting_.pop_front();
        ++dropped_;
    }
}

void OutgoingQueue::MarkSent(int messageId) {
    inFlight_.insert_or_assign(messageId, std::move(waiting_.front()));
    waiting_.pop_front();
}

void OutgoingQueue::Acknowledge(int messageId) {
    if (inFlight_.erase(messageId) > 0)
        ++acknowledged_;
}

void OutgoingQueue::ReturnInFlight() {
    std::vector<Entry> returned;
    returned.reserve(inFlight_.size());
    for (auto& [id, entry] : inFlight_)
        returned.push_back(std::move(entry));
    inFlight_.clear();
    std::sort(returned.begin(), returned.end(),
              [](const Entry& a, const Entry& b) { return a.sequence < b.sequence; });
    waiting_.insert(waiting_.begin(), std::make_move_iterator(returned.begin()),
                    std::make_move_iterator(returned.end()));
}

}  // namespace quorrel
