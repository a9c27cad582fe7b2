// SPDX-License-Identifier: GPL-3.0-or-later
// The queue between the scanners' reader threads and the GUI thread: one order for all
// scanners, a bound per scanner, drops counted and noticed once. How the scanners use it
// through the controller is tested with the scanner list.
#include "device/report_inbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorrel {
namespace {

TEST(ReportInboxTest, KeepsOrderBoundsEachDeviceAndWakesOncePerDrain) {
    auto* a = reinterpret_cast<HidDevice*>(0x10);
    auto* b = reinterpret_cast<HidDevice*>(0x20);
    int64_t now = 100;
    ReportInbox inbox(2, [&] { return now++; });
    const uint8_t byte = 7;
    using R = ReportInbox::PushResult;
    EXPECT_EQ(inbox.Push(a, &byte, 1), R::kQueuedWake);
    EXPECT_EQ(inbox.Push(b, &byte, 1), R::kQueued) << "a drain is already due";
    EXPECT_EQ(inbox.Push(a, &byte, 1), R::kQueued);
    EXPECT_EQ(inbox.Push(a, &byte, 1), R::kDropped) << "a already has two waiting";
    EXPECT_EQ(inbox.Push(a, &byte, 1), R::kDropped);
    EXPECT_EQ(inbox.Push(b, &byte, 1), R::kQueued) << "b's bound is its own";
    EXPECT_EQ(inbox.TakeFirstDrops(), std::vector<HidDevice*>{a});
    EXPECT_TRUE(inbox.TakeFirstDrops().empty()) << "said once per device";
    EXPECT_EQ(inbox.Dropped(a), 2u);
    EXPECT_EQ(inbox.Dropped(b), 0u);

    std::vector<std::pair<HidDevice*, int64_t>> taken;
    while (auto entry = inbox.TakeFront())
        taken.emplace_back(entry->device, entry->arrivalUs);
    EXPECT_EQ(taken, (std::vector<std::pair<HidDevice*, int64_t>>{
                         {a, 100}, {b, 101}, {a, 102}, {b, 103}}));
    EXPECT_FALSE(inbox.EndDrain());
    EXPECT_EQ(inbox.Push(a, &byte, 1), R::kQueuedWake) << "the next report wakes a new drain";
    EXPECT_EQ(inbox.Push(b, &byte, 1), R::kQueued);
    EXPECT_EQ(inbox.TakeAllOf(a).size(), 1u);
    EXPECT_EQ(inbox.Waiting(), 1u);
    EXPECT_EQ(inbox.DroppedInAll(), 2u) << "a's drops stay counted after it went";
    EXPECT_TRUE(inbox.EndDrain()) << "b's report still waits";
}

}  // namespace
}  // namespace quorrel
