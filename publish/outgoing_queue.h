// SPDX-License-Identifier: GPL-3.0-or-later
// The messages that wait for the broker, in order, with a bound: beyond it the oldest go and
// are counted, so an outage of any length costs memory only up to the bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>

#include "publish/advertiser_message.h"

namespace quorrel {

class OutgoingQueue {
public:
    explicit OutgoingQueue(size_t limit) : limit_(limit) {}

    // Appends a message; drops the oldest waiting one when the bound is passed.
    void Push(OutgoingMessage message);

    bool HasWaiting() const { return !waiting_.empty(); }
    // The oldest waiting message; it stays waiting until MarkSent.
    const OutgoingMessage& Next() const { return waiting_.front().message; }
    // The oldest waiting message was handed to the client library under `messageId`.
    void MarkSent(int messageId);
    // The broker has it: forgotten.
    void Acknowledge(int messageId);
    // The connection ended before these were acknowledged: they wait again, in their order,
    // ahead of everything newer.
    void ReturnInFlight();

    size_t waiting() const { return waiting_.size(); }
    size_t inFlight() const { return inFlight_.size(); }
    size_t queued() const { return waiting_.size() + inFlight_.size(); }
    uint64_t dropped() const { return dropped_; }
    uint64_t acknowledged() const { return acknowledged_; }

private:
    struct Entry {
        uint64_t sequence;
        OutgoingMessage message;
    };

    size_t limit_;
    uint64_t nextSequence_ = 0;
    std::deque<Entry> waiting_;
    std::map<int, Entry> inFlight_;
    uint64_t dropped_ = 0;
    uint64_t acknowledged_ = 0;
};

}  // namespace quorrel
