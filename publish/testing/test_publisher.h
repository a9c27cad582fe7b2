// SPDX-License-Identifier: GPL-3.0-or-later
// A publisher of a test's own, standing for any other client of the broker: it sends any
// payload (binary batches, hostile JSON) on any topic at QoS 1, and waits until the broker
// has acknowledged everything it sent.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "publish/mosquitto_handle.h"

struct mosquitto;

namespace quorrel::testing {

class TestPublisher {
public:
    struct Setup {
        int port = 0;
        std::string username;
        std::string password;
    };

    explicit TestPublisher(const Setup& setup);
    ~TestPublisher();

    // Connects and waits for the broker's answer; false when it refuses or does not answer.
    bool Connect(int timeoutMs = 5000);
    // Queues one message; false when libmosquitto refuses it (a topic that is no topic).
    bool Publish(const std::string& topic, const std::string& payload, bool retain = false);
    // Waits until the broker acknowledged every message published so far.
    bool WaitForAcknowledgements(int timeoutMs = 20000);

private:
    static void OnConnect(mosquitto*, void* self, int code);
    static void OnPublish(mosquitto*, void* self, int);

    Setup setup_;
    MosquittoHandle handle_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int connectCode_ = -1;  // the broker's answer; -1 while there is none
    size_t sent_ = 0;
    size_t acknowledged_ = 0;
};

}  // namespace quorrel::testing
