// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/outgoing_queue.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

std::vector<std::string> Drain(OutgoingQueue& queue, int firstId) {
    std::vector<std::string> topics;
    for (int id = firstId; queue.HasWaiting(); ++id) {
        topics.push_back(queue.Next().topic);
        queue.MarkSent(id);
    }
    return topics;
}

TEST(OutgoingQueue, DropsTheOldestWaitingBeyondTheBound) {
    OutgoingQueue queue(3);
    for (const char* topic : {"a", "b", "c", "d", "e"})
        queue.Push({topic, "", false});
    EXPECT_EQ(queue.dropped(), 2u);
    EXPECT_EQ(Drain(queue, 1), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(queue.queued(), 3u);  // in flight still count
    // In-flight messages are never dropped: the new one goes instead when all are in flight.
    queue.Push({"f", "", false});
    EXPECT_EQ(queue.dropped(), 3u);
    EXPECT_EQ(queue.queued(), 3u);
}

TEST(OutgoingQueue, UnacknowledgedReturnInOrderAheadOfNewer) {
    OutgoingQueue queue(10);
    for (const char* topic : {"a", "b", "c", "d"})
        queue.Push({topic, "", false});
    // Handed out with ids whose order differs from the messages' order.
    const int ids[] = {40, 7, 300, 2};
    for (int id : ids)
        queue.MarkSent(id);
    queue.Acknowledge(7);    // b arrived
    queue.Acknowledge(999);  // unknown ids change nothing
    queue.Push({"e", "", false});
    queue.ReturnInFlight();
    EXPECT_EQ(queue.acknowledged(), 1u);
    EXPECT_EQ(Drain(queue, 1), (std::vector<std::string>{"a", "c", "d", "e"}));
}

}  // namespace
}  // namespace quorrel
