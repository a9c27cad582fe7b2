// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/testing/test_subscriber.h"

#include <mosquitto.h>

#include <chrono>

namespace quorrel::testing {

TestSubscriber::TestSubscriber(const Setup& setup) : setup_(setup) {
    const char* id = setup_.clientId.empty() ? nullptr : setup_.clientId.c_str();
    handle_ = NewMosquittoClient(id, setup_.cleanSession, this);
    mosquitto_connect_callback_set(handle_.get(), &TestSubscriber::OnConnect);
    mosquitto_subscribe_callback_set(handle_.get(), &TestSubscriber::OnSubscribe);
    mosquitto_message_callback_set(handle_.get(), &TestSubscriber::OnMessage);
    mosquitto_reconnect_delay_set(handle_.get(), 1, 1, false);
    if (!setup_.username.empty())
        mosquitto_username_pw_set(handle_.get(), setup_.username.c_str(), setup_.password.c_str());
}

TestSubscriber::~TestSubscriber() {
    mosquitto_disconnect(handle_.get());
    mosquitto_loop_stop(handle_.get(), true);
}

bool TestSubscriber::Connect(int timeoutMs) {
    if (mosquitto_connect(handle_.get(), "127.0.0.1", setup_.port, 30) != MOSQ_ERR_SUCCESS)
        return false;
    mosquitto_loop_start(handle_.get());
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return subscribed_; });
}

void TestSubscriber::OnConnect(mosquitto* m, void* self, int code) {
    auto* subscriber = static_cast<TestSubscriber*>(self);
    // Subscribing again after each reconnect is harmless with a kept session and needed
    // without one.
    if (code == 0)
        mosquitto_subscribe(m, nullptr, subscriber->setup_.topicFilter.c_str(), 1);
}

void TestSubscriber::OnSubscribe(mosquitto*, void* self, int, int, const int*) {
    auto* subscriber = static_cast<TestSubscriber*>(self);
    std::lock_guard<std::mutex> lock(subscriber->mutex_);
    subscriber->subscribed_ = true;
    subscriber->changed_.notify_all();
}

void TestSubscriber::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* subscriber = static_cast<TestSubscriber*>(self);
    std::lock_guard<std::mutex> lock(subscriber->mutex_);
    subscriber->messages_.push_back(
        {message->topic,
         std::string(static_cast<const char*>(message->payload), size_t(message->payloadlen)),
         message->retain});
    subscriber->changed_.notify_all();
}

bool TestSubscriber::WaitFor(const Condition& condition, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return condition(messages_); });
}

std::vector<ReceivedMessage> TestSubscriber::On(const std::string& topic) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ReceivedMessage> found;
    for (const ReceivedMessage& message : messages_) {
        if (message.topic == topic)
            found.push_back(message);
    }
    return found;
}

std::vector<ReceivedMessage> TestSubscriber::All() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

bool TestSubscriber::WaitForCount(const std::string& topic, size_t count, int timeoutMs) {
    return WaitFor(
        [&](const std::vector<ReceivedMessage>& messages) {
            size_t seen = 0;
            for (const ReceivedMessage& message : messages)
                seen += message.topic == topic ? 1 : 0;
            return seen >= count;
        },
        timeoutMs);
}

}  // namespace quorrel::testing
