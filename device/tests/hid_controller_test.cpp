// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/hid_controller.h"

#include <gtest/gtest.h>

#include <QThread>
#include <thread>

#include "device/sim_backend.h"
#include "event_loop.h"

namespace quorrel {
namespace {

using testing::RunFor;
using testing::RunUntil;

// Checks the device controller against a simulated backend, with no hardware. The fixture plugs
// devices into the backend, pumps the main thread's event loop with RunUntil or RunFor, and counts
// change signals and data events. Hot-plug changes and reports both need that loop to run, so a
// test that sleeps instead holds back their handling on purpose. Devices are checked out by index
// and owned by the test, which may free them before or after the controller.
class HidControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<SimBackend>();
        // Borrowed: the backend moves into the controller on the next line, so do not use sim
        // after controller.reset().
        sim = backend.get();
        controller = std::make_unique<HidController>(std::move(backend));
        // Connecting after construction misses nothing, as the first signal waits for the event
        // loop.
        QObject::connect(controller.get(), &HidController::OnDeviceChange, [this] { ++changes; });
    }

    // A checked-out scanner whose data event counts reports and notes the thread it ran on.
    std::unique_ptr<HidDevice> CheckOutScanner(double reportsPerSecond) {
        sim->Plug(SimScannerConfig(0, reportsPerSecond));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(RunUntil([&] { return changes >= 1 && Enumerated() == 1; }));
        // Set before the checkout, since a test compares handled with the number of reports sent.
        controller->OnDeviceData = [this](HidDevice&, int64_t, uint8_t ReportID, const uint8_t*,
                                          uint16_t Size) {
            ++handled;
            // The report ID comes apart from the data, so a 65-byte scanner report arrives as ID 0
            // and Size 64.
            if (QThread::currentThread() != qApp->thread() || ReportID != 0 || Size != 64) {
                ++wrongCalls;
            }
        };
        std::unique_ptr<HidDevice> device;
        EXPECT_TRUE(controller->CheckOutByIndex(device, 0));
        return device;
    }

    int Enumerated() {
        // Returning true keeps the walk going, so the result is the number of devices.
        return controller->Enumerate([](HidDevice&, int) { return true; });
    }

    SimBackend* sim = nullptr;
    std::unique_ptr<HidController> controller;
    int changes = 0;
    int handled = 0;
    int wrongCalls = 0;
};

TEST_F(HidControllerTest, FirstChangeComesWithTheEventLoopThenOnlyOnChanges) {
    EXPECT_EQ(changes, 0) << "nothing before the event loop runs";
    RunFor(50);
    EXPECT_EQ(changes, 1) << "once at start-up, also with no device";
    EXPECT_EQ(Enumerated(), 0);

    sim->Plug(SimMouseConfig());
    ASSERT_TRUE(RunUntil([&] { return changes == 2; }));
    EXPECT_EQ(Enumerated(), 1);
    // The wait ends at the second signal; pumping on would expose a surplus third one.
    RunFor(50);
    EXPECT_EQ(changes, 2);

    sim->Unplug("sim:mouse0");
    ASSERT_TRUE(RunUntil([&] { return changes == 3; }));
    EXPECT_EQ(Enumerated(), 0);
}

TEST_F(HidControllerTest, EnumerateOffersEveryDeviceWithItsAttributes) {
    sim->Plug(SimMouseConfig());
    sim->Plug(SimScannerConfig(0, 0));
    // Both devices were plugged before the loop first ran, so one signal covers them.
    ASSERT_TRUE(RunUntil([&] { return changes == 1; }));
    std::vector<std::tuple<uint16_t, uint16_t, uint16_t, int>> seen;
    controller->Enumerate([&](HidDevice& HidDev, int Idx) {
        seen.emplace_back(HidDev.VendorID(), HidDev.ProductID(),
                          HidDev.GetCaps().OutputReportByteLength, Idx);
        return true;
    });
    using T = std::tuple<uint16_t, uint16_t, uint16_t, int>;
    EXPECT_EQ(seen, (std::vector<T>{T{0x046D, 0xC077, 0, 0}, T{0x0AB6, 0x0165, 65, 1}}));
    // A false result stops the walk.
    EXPECT_EQ(controller->Enumerate([](HidDevice&, int) { return false; }), 1);
}

TEST_F(HidControllerTest, CheckOutReservesUntilTheDeviceIsFreed) {
    std::unique_ptr<HidDevice> device = CheckOutScanner(0);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->HasReadWriteAccess());

    std::unique_ptr<HidDevice> again;
    EXPECT_FALSE(controller->CheckOutByIndex(again, 0));
    EXPECT_FALSE(again);
    // Only index 0 exists here, so 1 and -1 test both ends of the range.
    EXPECT_FALSE(controller->CheckOutByIndex(again, 1));
    EXPECT_FALSE(controller->CheckOutByIndex(again, -1));

    device.reset();
    EXPECT_TRUE(controller->CheckOutByIndex(again, 0));
    EXPECT_TRUE(again);
}

TEST_F(HidControllerTest, ReportsReachTheDataEventOnTheGuiThread) {
    std::unique_ptr<HidDevice> device = CheckOutScanner(500);
    ASSERT_TRUE(RunUntil([&] { return handled >= 20; }));
    EXPECT_EQ(wrongCalls, 0);

    // Clearing the data event stops the reader: nothing more is read or handled.
    device->SetDataEvent(nullptr);
    // Taken after the event is cleared, because clearing may still deliver a report read while the
    // reader stops.
    int handledThen = handled;
    uint64_t sentThen = sim->Stats("sim:scanner0").sent;
    RunFor(100);
    EXPECT_EQ(handled, handledThen);
    EXPECT_EQ(sim->Stats("sim:scanner0").sent, sentThen);
}

TEST_F(HidControllerTest, ReaderGoesOnWhileTheGuiIsBusyAndFreeingRunsWhatItRead) {
    std::unique_ptr<HidDevice> device = CheckOutScanner(1000);
    ASSERT_TRUE(RunUntil([&] { return handled >= 1; }));
    // Without the event loop the reader still reads: nothing piles up in the kernel's queue.
    const uint64_t sentBefore = sim->Stats("sim:scanner0").sent;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const SimDeviceStats stats = sim->Stats("sim:scanner0");
    // About 200 reports are due in 200 ms at 1000 per second; half of that leaves room for a slow
    // machine.
    EXPECT_GT(stats.sent - sentBefore, 100u);
    EXPECT_EQ(stats.dropped, 0u);
    device.reset();  // would hang here if freeing waited for the reader alone
    // Counted after the device is freed, as the reader goes on sending up the count until then.
    const auto delivered = static_cast<int>(sim->Stats("sim:scanner0").sent - stats.dropped);
    EXPECT_EQ(handled, delivered) << "every report handed over is handled, not lost";
    RunFor(50);
    EXPECT_EQ(handled, delivered) << "the queued hand-over went with the device";
}

TEST_F(HidControllerTest, ControllerGoingFirstClosesDevicesAndDropsHandedOverReports) {
    std::unique_ptr<HidDevice> device = CheckOutScanner(1000);
    ASSERT_TRUE(RunUntil([&] { return handled >= 1; }));
    // Lets some 50 reports pile up unhandled, so that the controller has something to drop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int handledThen = handled;
    controller.reset();
    EXPECT_EQ(handled, handledThen) << "no report is handled once the loop has ended";
    EXPECT_FALSE(device->HasReadWriteAccess());
    // Starts at 1 so that the 0 below proves the failed write set it.
    uint32_t written = 1;
    uint8_t report[65] = {};
    EXPECT_FALSE(device->WriteFile(report, sizeof report, written));
    EXPECT_EQ(written, 0u);
    // Freeing the device must also work with its controller already gone.
    device.reset();
}

}  // namespace
}  // namespace quorrel
