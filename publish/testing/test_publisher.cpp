// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/testing/test_publisher.h"

#include <mosquitto.h>

#include <chrono>

namespace quorrel::testing {

TestPublisher::TestPublisher(const Setup& setup) : setup_(setup) {
    handle_ = NewMosquittoClient(nullptr, true, this);
    mosquitto_connect_callback_set(handle_.get(), &TestPublisher::OnConnect);
    mosquitto_publish_callback_set(handle_.get(), &TestPublisher::OnPublish);
    // Everything is handed to libmosquitto at once; the broker sees it in order.
    mosquitto_int_option(handle_.get(), MOSQ_OPT_SEND_MAXIMUM, 1000);
    if (!setup_.username.empty())
        mosquitto_username_pw_set(handle_.get(), setup_.username.c_str(), setup_.password.c_str());
}

TestPublisher::~TestPublisher() {
    mosquitto_disconnect(handle_.get());
    mosquitto_loop_stop(handle_.get(), true);
}

bool TestPublisher::Connect(int timeoutMs) {
    if (mosquitto_connect(handle_.get(), "127.0.0.1", setup_.port, 30) != MOSQ_ERR_SUCCESS)
        return false;
    mosquitto_loop_start(handle_.get());
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [this] { return connectCode_ >= 0; });
    return connectCode_ == 0;
}

bool TestPublisher::Publish(const std::string& topic, const std::string& payload, bool retain) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++sent_;
    }
    if (mosquitto_publish(handle_.get(), nullptr, topic.c_str(), int(payload.size()),
                          payload.data(), 1, retain) == MOSQ_ERR_SUCCESS)
        return true;
    std::lock_guard<std::mutex> lock(mutex_);
    --sent_;
    return false;
}

bool TestPublisher::WaitForAcknowledgements(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return acknowledged_ >= sent_; });
}

void TestPublisher::OnConnect(mosquitto*, void* self, int code) {
    auto* publisher = static_cast<TestPublisher*>(self);
    std::lock_guard<std::mutex> lock(publisher->mutex_);
    publisher->connectCode_ = code;
    publisher->changed_.notify_all();
}

void TestPublisher::OnPublish(mosquitto*, void* self, int) {
    auto* publisher = static_cast<TestPublisher*>(self);
    std::lock_guard<std::mutex> lock(publisher->mutex_);
    ++publisher->acknowledged_;
    publisher->changed_.notify_all();
}

}  // namespace quorrel::testing
