// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over from the scanners' reader threads to the GUI thread: readers never wait, the
// GUI thread takes the reports in the order they were read, across scanners, and a scanner
// whose reports pile up beyond the bound loses the excess, counted and said once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "device/hid_controller.h"
#include "device/report_inbox.h"
#include "device/sim_backend.h"
#include "event_loop.h"
#include "fake_window.h"

namespace quorrel {
namespace {

using testing::RunUntil;

// Waits while the GUI thread stays busy: no event is handled meanwhile.
bool WaitWithoutEvents(const std::function<bool()>& done, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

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
    EXPECT_TRUE(inbox.EndDrain()) << "b's report still waits";
}

// Two scanners of one controller, as the program wires them, with a data event that notes the
// order in which the reports reach the GUI thread.
class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<SimBackend>();
        sim = backend.get();
        controller = std::make_unique<HidController>(std::move(backend));
        QObject::connect(controller.get(), &HidController::OnDeviceChange, [this] { ++changes; });
        scanners = std::make_unique<ScannerList>(*controller, listBox, window);
    }
    void TearDown() override {
        scanners.reset();
        controller.reset();
    }

    SimBackend* sim = nullptr;
    std::unique_ptr<HidController> controller;
    ListBoxModel listBox;
    testing::FakeWindow window;
    std::unique_ptr<ScannerList> scanners;
    int changes = 0;
};

TEST_F(HandOverTest, ReadersGoOnWhileTheGuiThreadIsBusyAndReportsKeepTheirOrder) {
    sim->Plug(SimScannerConfig(0, 0));
    sim->Plug(SimScannerConfig(1, 0));
    ASSERT_TRUE(RunUntil([&] { return listBox.Count() == 2; }));
    window.log.clear();

    // The GUI thread does not turn while the scanners send, alternately, each report once the
    // last one was read: the readers read them all meanwhile.
    const int kReports = 40;
    for (int i = 0; i < kReports; ++i) {
        std::vector<uint8_t> report(64, 0);
        report[0] = '#';
        report[1] = static_cast<uint8_t>(i);
        sim->Inject(i % 2 ? "sim:scanner1" : "sim:scanner0", report);
        ASSERT_TRUE(WaitWithoutEvents([&] {
            return controller->handOver().inbox().Waiting() == static_cast<size_t>(i + 1);
        })) << "the readers read every report while the GUI thread was busy";
    }

    std::vector<int> order;
    std::vector<HidDevice*> from;
    controller->OnDeviceData = nullptr;
    for (int i = 0; i < listBox.Count(); ++i) {
        listBox.ItemDevice(i)->SetDataEvent(
            [&](HidDevice& device, uint8_t, const uint8_t* data, uint16_t) {
                order.push_back(data[1]);
                from.push_back(&device);
            });
    }
    ASSERT_TRUE(RunUntil([&] { return static_cast<int>(order.size()) == kReports; }));
    for (int i = 0; i < kReports; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(from[i], listBox.ItemDevice(i % 2)) << i;
    }
}

TEST_F(HandOverTest, AScannerTooFarAheadLosesTheExcessCountedAndSaidOnce) {
    // Far more than the hand-over holds while the GUI thread is blocked.
    sim->Plug(SimScannerConfig(0, 0));
    ASSERT_TRUE(RunUntil([&] { return listBox.Count() == 1; }));
    window.log.clear();
    const size_t bound = ReportHandOver::kPerDeviceCapacity;
    std::vector<uint8_t> report(64, 0);
    report[0] = '#';
    for (size_t i = 0; i < bound + 500; ++i)
        sim->Inject("sim:scanner0", report);
    HidDevice* device = listBox.ItemDevice(0);
    const ReportInbox& inbox = controller->handOver().inbox();
    ASSERT_TRUE(
        WaitWithoutEvents([&] { return inbox.Waiting() + inbox.Dropped(device) == bound + 500; }));
    EXPECT_EQ(inbox.Dropped(device), 500u);
    ASSERT_TRUE(
        RunUntil([&] { return window.reportsFrom[device] == static_cast<int>(bound); }, 20000));
    ASSERT_EQ(window.log.size(), 1u);
    EXPECT_EQ(window.log[0],
              "处理不及，设备 Device VID=0AB6 PID=0165 的报告已开始被丢弃（已丢弃 500 个）");

    // Later losses of the same scanner add no line.
    for (size_t i = 0; i < bound + 10; ++i)
        sim->Inject("sim:scanner0", report);
    ASSERT_TRUE(
        WaitWithoutEvents([&] { return inbox.Waiting() + inbox.Dropped(device) == bound + 510; }));
    ASSERT_TRUE(RunUntil([&] { return inbox.Waiting() == 0; }, 20000));
    testing::RunFor(50);
    EXPECT_EQ(window.log.size(), 1u);
}

}  // namespace
}  // namespace quorrel
