// SPDX-License-Identifier: GPL-3.0-or-later
// A subscriber of a test's own: libmosquitto on its own network thread, keeping every message
// it receives, so a test can wait for what it expects.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <mosquitto.h>

#include "publish/mosquitto_handle.h"

namespace quorrel::testing {

struct ReceivedMessage {
    std::string topic;
    std::string payload;
    bool retained = false;
};

class TestSubscriber {
public:
    struct Setup {
        int port = 0;
        std::string topicFilter = "#";
        // A fixed id without a clean session keeps the subscription, and the messages for it,
        // at a persistent broker while the broker restarts.
        std::string clientId;
        bool cleanSession = true;
        std::string username;
        std::string password;
    };

    explicit TestSubscriber(const Setup& setup);
    ~TestSubscriber();

    // Connects, subscribes at QoS 1 and waits for the subscription to be granted.
    bool Connect(int timeoutMs = 5000);

    using Condition = std::function<bool(const std::vector<ReceivedMessage>&)>;
    // Waits until `condition` holds for the messages so far; false after `timeoutMs`.
    bool WaitFor(const Condition& condition, int timeoutMs = 10000);
    // Messages on `topic` so far.
    std::vector<ReceivedMessage> On(const std::string& topic) const;
    std::vector<ReceivedMessage> All() const;
    bool WaitForCount(const std::string& topic, size_t count, int timeoutMs = 10000);

private:
    static void OnConnect(mosquitto*, void* self, int code);
    static void OnSubscribe(mosquitto*, void* self, int, int, const int*);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);

    Setup setup_;
    MosquittoHandle handle_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ReceivedMessage> messages_;
    bool subscribed_ = false;
};

}  // namespace quorrel::testing
