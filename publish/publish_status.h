// SPDX-License-Identifier: GPL-3.0-or-later
// What the publishing side reports to a status bar and to the headless scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace quorrel {

enum class LinkState {
    kConnecting,  // an attempt is under way
    kConnected,
    kRetrying,  // the last attempt failed or the link dropped; the next one waits for a pause
    kStopped,   // closed, or the options cannot work (a missing certificate file)
};

struct PublishStatus {
    LinkState state = LinkState::kConnecting;
    std::string broker;             // host:port
    size_t queued = 0;              // waiting for the broker or not yet acknowledged
    uint64_t dropped = 0;           // messages dropped from the queue's front beyond its bound
    uint64_t sent = 0;              // acknowledged (QoS 1) or written (QoS 0)
    uint64_t throttled = 0;         // reports that changed too little to be published
    uint64_t reportsDropped = 0;    // reports the publishing thread could not take in time
    size_t intake = 0;              // reports and messages waiting for the publishing thread
    size_t intakeBound = 0;         // the most that may wait there; beyond it they are dropped
    size_t advertisersTracked = 0;  // advertisers the publishing thread keeps state for
    std::string problem;            // the last failure, empty once connected
};

// The latest status, written on the publishing thread and read from any other; it outlives
// that thread, so the last counts can be read after it ended.
class PublishStatusBoard {
public:
    template <typename Change>
    void Update(Change change) {
        std::lock_guard<std::mutex> lock(mutex_);
        change(status_);
    }
    PublishStatus Read() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return status_;
    }

private:
    mutable std::mutex mutex_;
    PublishStatus status_;
};

// "MQTT 127.0.0.1:1883 connected, 0 queued, 0 dropped".
std::string StatusText(const PublishStatus& status);

const char* LinkStateText(LinkState state);

}  // namespace quorrel
