// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/scanner_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <thread>

#include "device/hidapi_backend.h"
#include "device/report_hand_over.h"
#include "device/sim_backend.h"
#include "event_loop.h"
#include "fake_window.h"

namespace quorrel {
namespace {

using testing::FakeWindow;
using testing::RunFor;
using testing::RunUntil;
using Log = std::vector<std::string>;

const char* const kConnected = "检测到设备已连接";
const char* const kIdentity = "VID=0AB6 PID=0165, OutputReportByteLength:65,";
const char* const kEntryText = "Device VID=0AB6 PID=0165";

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

// A controller over simulated devices, the list and a window, as the program wires them.
class ScannerListTest : public ::testing::Test {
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

    // Plugs (or unplugs) and waits until the list has been rebuilt.
    void Plug(const SimDeviceConfig& config) {
        int before = changes;
        sim->Plug(config);
        ASSERT_TRUE(RunUntil([&] { return changes > before; }));
    }
    void Unplug(const std::string& path) {
        int before = changes;
        sim->Unplug(path);
        ASSERT_TRUE(RunUntil([&] { return changes > before; }));
    }
    void Start() {
        ASSERT_TRUE(RunUntil([&] { return changes >= 1; }));
    }

    int Reports() const {
        int total = 0;
        for (const auto& [device, count] : window.reportsFrom)
            total += count;
        return total;
    }

    SimBackend* sim = nullptr;
    std::unique_ptr<HidController> controller;
    ListBoxModel listBox;
    FakeWindow window;
    std::unique_ptr<ScannerList> scanners;
    int changes = 0;
};

TEST_F(ScannerListTest, TwoScannersAreListedAndBothDeliver) {
    sim->Plug(SimScannerConfig(0, 200));
    sim->Plug(SimMouseConfig());
    sim->Plug(SimScannerConfig(1, 200));
    Start();

    ASSERT_EQ(listBox.Count(), 2);
    EXPECT_EQ(listBox.ItemText(0), kEntryText);
    EXPECT_EQ(listBox.ItemText(1), kEntryText);
    EXPECT_EQ(listBox.ItemIndex(), 0);
    EXPECT_EQ(window.log, (Log{kConnected, kConnected, kIdentity}));

    HidDevice* first = scanners->DeviceOf(0);
    HidDevice* second = scanners->DeviceOf(1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    ASSERT_TRUE(RunUntil(
        [&] { return window.reportsFrom[first] >= 5 && window.reportsFrom[second] >= 5; }));
    EXPECT_EQ(window.reportsFrom.size(), 2u);
    EXPECT_GT(window.sightings, 0);
}

TEST_F(ScannerListTest, UnrelatedDeviceComingOrGoingRebuildsTheList) {
    sim->Plug(SimScannerConfig(0, 0));
    sim->Plug(SimScannerConfig(1, 0));
    Start();

    // The user picks entry 1: its identity is logged, nothing is checked in or out.
    HidDevice* picked = scanners->DeviceOf(1);
    listBox.SetItemIndex(1);
    window.log.clear();
    scanners->LogSelected();
    EXPECT_EQ(window.log, (Log{kIdentity}));
    EXPECT_EQ(scanners->DeviceOf(1), picked);

    for (bool plug : {true, false}) {
        window.log.clear();
        listBox.SetItemIndex(1);
        if (plug) {
            Plug(SimMouseConfig());
        } else {
            Unplug("sim:mouse0");
        }
        EXPECT_EQ(listBox.Count(), 2);
        EXPECT_EQ(listBox.ItemIndex(), 0) << "the selection is reset";
        EXPECT_EQ(window.log, (Log{kConnected, kConnected, kIdentity}));
    }
}

TEST_F(ScannerListTest, DevicesThatAreNoScannerAreNotListed) {
    SimDeviceConfig shortOutput = SimScannerConfig(0, 100);
    shortOutput.caps.OutputReportByteLength = 63;
    SimDeviceConfig otherProduct = SimScannerConfig(1, 100);
    otherProduct.productId = 0x0166;
    sim->Plug(shortOutput);
    sim->Plug(otherProduct);
    sim->Plug(SimMouseConfig());
    Start();
    RunFor(50);
    EXPECT_EQ(listBox.Count(), 0);
    EXPECT_EQ(listBox.ItemIndex(), -1);
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(Reports(), 0);
}

TEST_F(ScannerListTest, UnpluggingTheOnlyScannerEmptiesTheListAndNamesIt) {
    sim->Plug(SimScannerConfig(0, 0));
    Start();
    ASSERT_EQ(listBox.Count(), 1);
    window.log.clear();
    Unplug("sim:scanner0");
    EXPECT_EQ(listBox.Count(), 0);
    EXPECT_EQ(listBox.ItemIndex(), -1);
    EXPECT_EQ(window.log, Log{"设备已断开: Device VID=0AB6 PID=0165 (sim:scanner0)"});
}

// The list is the scanners' one owner and the entries refer to them by their place: after a
// scanner goes, each entry left stands for its own scanner, and a command reaches it.
TEST_F(ScannerListTest, UnpluggingOneOfTwoScannersLeavesEachEntryItsOwnScanner) {
    sim->Plug(SimScannerConfig(0, 0));
    sim->Plug(SimScannerConfig(1, 0));
    Start();
    ASSERT_EQ(listBox.Count(), 2);
    listBox.SetItemIndex(1);
    Unplug("sim:scanner0");
    ASSERT_EQ(listBox.Count(), 1);
    ASSERT_NE(scanners->DeviceOf(0), nullptr);
    EXPECT_EQ(scanners->DeviceOf(0)->Path(), "sim:scanner1");
    EXPECT_EQ(scanners->DeviceOf(1), nullptr);
    EXPECT_EQ(scanners->DeviceOf(-1), nullptr);
    EXPECT_EQ(listBox.ItemIndex(), 0);
    scanners->ReadCounter();
    EXPECT_EQ(sim->Stats("sim:scanner1").writes.size(), 1u);
}

TEST_F(ScannerListTest, ReadCommandIsWrittenAndItsReplyDecoded) {
    sim->Plug(SimScannerConfig(0, 0));
    Start();
    window.log = {"old line"};
    scanners->ReadCounter();
    EXPECT_EQ(window.memoClears, 1);
    SimDeviceStats stats = sim->Stats("sim:scanner0");
    ASSERT_EQ(stats.writes.size(), 1u);
    std::vector<uint8_t> expected(65, 0);
    expected[1] = 0xC1;
    EXPECT_EQ(stats.writes[0], expected);

    ASSERT_TRUE(RunUntil([&] { return window.log.size() >= 3; }));
    EXPECT_EQ(window.log[0].substr(0, 36), "C1 00 00 00 05 01 00 00 00 00 00 00 ");
    EXPECT_EQ(window.log[1], "读取时间：2024-5-6 7:08:09, 版本：261");
    EXPECT_EQ(window.log[2], "读取次数:0 ");

    // The reset command: written with 0xAA as the sixth byte, then the memo is cleared.
    window.log = {"reply"};
    scanners->ResetCounter();
    EXPECT_TRUE(window.log.empty());
    expected[5] = 0xAA;
    EXPECT_EQ(sim->Stats("sim:scanner0").writes.at(1), expected);

    scanners->ReadCounter();
    expected[5] = 0x00;
    EXPECT_EQ(sim->Stats("sim:scanner0").writes.at(2), expected);
}

TEST_F(ScannerListTest, CommandsWithoutASelectedScannerWriteNothing) {
    Start();
    scanners->ResetCounter();
    scanners->ReadCounter();
    EXPECT_EQ(window.memoClears, 2);
    EXPECT_TRUE(window.log.empty());

    sim->Plug(SimScannerConfig(0, 0));
    RunUntil([&] { return listBox.Count() == 1; });
    listBox.SetItemIndex(-1);
    scanners->ReadCounter();
    EXPECT_TRUE(sim->Stats("sim:scanner0").writes.empty());
}

TEST_F(ScannerListTest, LongerOutputReportIsPaddedWithZeros) {
    SimDeviceConfig wide = SimScannerConfig(0, 0);
    wide.caps.OutputReportByteLength = 80;
    sim->Plug(wide);
    Start();
    scanners->ReadCounter();
    std::vector<uint8_t> expected(80, 0);
    expected[1] = 0xC1;
    EXPECT_EQ(sim->Stats("sim:scanner0").writes.at(0), expected);
}

TEST_F(ScannerListTest, StopReceivingDropsReportsInsteadOfQueueingThem) {
    sim->Plug(SimScannerConfig(0, 500));
    sim->Plug(SimScannerConfig(1, 500));
    window.chkstoprev = true;
    Start();
    RunFor(200);
    EXPECT_EQ(window.sightings, 0);
    // The readers went on reading all the while: nothing piled up in the scanners' queues.
    SimDeviceStats stats = sim->Stats("sim:scanner1");
    EXPECT_GT(stats.sent, 50u);
    EXPECT_EQ(stats.dropped, 0u);

    // Reports already read but not yet handled are asked about when they are handled.
    window.chkstoprev = false;
    int sentBefore =
        static_cast<int>(sim->Stats("sim:scanner0").sent + sim->Stats("sim:scanner1").sent);
    const int waiting = static_cast<int>(controller->handOver().inbox().Waiting());
    ASSERT_TRUE(RunUntil([&] { return window.sightings >= 10; }));
    int sentAfter =
        static_cast<int>(sim->Stats("sim:scanner0").sent + sim->Stats("sim:scanner1").sent);
    EXPECT_LE(window.sightings, sentAfter - sentBefore + waiting + 2) << "only reports sent since";
}

TEST_F(ScannerListTest, UnplugDuringABurstHandlesEveryReportSentBefore) {
    sim->Plug(SimScannerConfig(0, 2000));
    Start();
    ASSERT_TRUE(RunUntil([&] { return Reports() >= 50; }));
    sim->Unplug("sim:scanner0");
    ASSERT_TRUE(RunUntil([&] { return listBox.Count() == 0; }));
    RunFor(20);
    SimDeviceStats stats = sim->Stats("sim:scanner0");
    EXPECT_EQ(static_cast<uint64_t>(Reports()), stats.sent - stats.dropped);
}

TEST_F(ScannerListTest, RebuildWhileReportsWaitForTheGuiRunsThemAndDoesNotDeadlock) {
    sim->Plug(SimScannerConfig(0, 1000));
    sim->Plug(SimScannerConfig(1, 1000));
    Start();
    ASSERT_TRUE(RunUntil([&] { return Reports() >= 10; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // reports wait for the GUI
    int before = Reports();
    scanners->Relist();
    auto delivered = [&](const char* path) {
        SimDeviceStats stats = sim->Stats(path);
        return static_cast<int>(stats.sent - stats.dropped);
    };
    const int readBeforeRebuild = delivered("sim:scanner0") + delivered("sim:scanner1");
    EXPECT_GT(readBeforeRebuild, before + 40) << "the readers went on reading meanwhile";
    EXPECT_GE(Reports(), readBeforeRebuild - 2)
        << "every report handed over ran while freeing (the new readers may have read more)";
    EXPECT_EQ(listBox.Count(), 2);
    ASSERT_TRUE(RunUntil([&] { return Reports() >= before + 20; })) << "the new readers deliver";
}

TEST_F(ScannerListTest, ScannerWithoutAccessIsListedOnceWithAHintAndDeliversNothing) {
    SimDeviceConfig locked0 = SimScannerConfig(0, 200);
    locked0.accessible = false;
    SimDeviceConfig locked1 = SimScannerConfig(1, 200);
    locked1.accessible = false;
    sim->Plug(locked0);
    sim->Plug(locked1);
    Start();
    ASSERT_EQ(listBox.Count(), 2);
    EXPECT_EQ(window.log, (Log{kConnected, kScannerAccessHint, kConnected, kIdentity}));
    RunFor(100);
    EXPECT_EQ(Reports(), 0);
    scanners->ReadCounter();
    RunFor(50);
    EXPECT_TRUE(window.log.empty()) << "the write fails silently";
}

// On this machine no scanner is plugged in.
TEST(ScannerListHidApi, StartUpListsNothingAndLogsNothing) {
    HidController controller(MakeHidApiBackend());
    int changes = 0;
    QObject::connect(&controller, &HidController::OnDeviceChange, [&] { ++changes; });
    ListBoxModel listBox;
    FakeWindow window;
    ScannerList scanners(controller, listBox, window);
    ASSERT_TRUE(RunUntil([&] { return changes == 1; }));
    EXPECT_EQ(listBox.Count(), 0);
    EXPECT_TRUE(window.log.empty());
}

// The hand-over: the readers never wait for the GUI thread, the reports keep the order they
// were read in across scanners, and a scanner too far ahead loses the excess, said once.
TEST_F(ScannerListTest, ReadersGoOnWhileTheGuiThreadIsBusyAndReportsKeepTheirOrder) {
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
        scanners->DeviceOf(i)->SetDataEvent(
            [&](HidDevice& device, int64_t, uint8_t, const uint8_t* data, uint16_t) {
                order.push_back(data[1]);
                from.push_back(&device);
            });
    }
    ASSERT_TRUE(RunUntil([&] { return static_cast<int>(order.size()) == kReports; }));
    for (int i = 0; i < kReports; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(from[i], scanners->DeviceOf(i % 2)) << i;
    }
}

TEST_F(ScannerListTest, AScannerTooFarAheadLosesTheExcessCountedAndSaidOnce) {
    // Far more than the hand-over holds while the GUI thread is blocked.
    sim->Plug(SimScannerConfig(0, 0));
    ASSERT_TRUE(RunUntil([&] { return listBox.Count() == 1; }));
    window.log.clear();
    const size_t bound = ReportHandOver::kPerDeviceCapacity;
    std::vector<uint8_t> report(64, 0);
    report[0] = '#';
    for (size_t i = 0; i < bound + 500; ++i)
        sim->Inject("sim:scanner0", report);
    HidDevice* device = scanners->DeviceOf(0);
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
