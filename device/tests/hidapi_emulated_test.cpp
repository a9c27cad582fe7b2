// SPDX-License-Identifier: GPL-3.0-or-later
// The scanner's real route, hidapi's hidraw backend and the udev monitor, over devices that
// umockdev emulates below them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "device/hidapi_backend.h"
#include "device/scanner_ids.h"
#include "device/scanner_list.h"
#include "device/sim_scene.h"
#include "emulated_hidraw.h"
#include "event_loop.h"
#include "fake_window.h"

namespace quorrel {
namespace {

using testing::EmulatedHid;
using testing::EmulatedHidConfig;
using testing::EmulatedUsbBus;
using testing::FakeWindow;
using testing::RunUntil;
using Clock = std::chrono::steady_clock;

constexpr size_t kReportBytes = 64;
constexpr int kReadTimeoutMs = 20;

EmulatedHidConfig Scanner(uint8_t reportBytes = kReportBytes) {
    return {kScannerVendorId, kScannerProductId, testing::VendorDescriptor(reportBytes),
            "BLE Scanner"};
}

EmulatedHidConfig Mouse() {
    return {0x046D, 0xC077, testing::BootMouseDescriptor(), "USB Optical Mouse"};
}

// The scanner's answer to the counter commands: the read command (parameter 0x00) is
// answered with C1, the firmware version and the count; the reset command (0xAA) sets the
// count to 0 and is not answered.
void AnswerCounterCommands(EmulatedHid& scanner, uint32_t version,
                           std::shared_ptr<std::atomic<uint32_t>> count) {
    scanner.OnWrite([version, count](EmulatedHid& device, const std::vector<uint8_t>& written) {
        if (written.size() < 6 || written[1] != 0xC1)
            return;
        if (written[5] == 0xAA) {
            *count = 0;
            return;
        }
        std::vector<uint8_t> reply(kReportBytes, 0);
        reply[0] = 0xC1;
        for (int i = 0; i < 4; ++i) {
            reply[4 + i] = static_cast<uint8_t>(version >> (8 * i));
            reply[8 + i] = static_cast<uint8_t>(*count >> (8 * i));
        }
        device.Send(reply);
    });
}

class EmulatedHidapiTest : public ::testing::Test {
protected:
    HidDeviceInfo Find(const EmulatedHid& device) {
        for (const HidDeviceInfo& info : backend->Scan()) {
            if (info.path == device.node())
                return info;
        }
        ADD_FAILURE() << device.node() << " not found by a scan";
        return {};
    }

    // The bus goes last: hidapi's handles and udev's monitor are closed before it.
    EmulatedUsbBus bus;
    std::unique_ptr<HidBackend> backend = MakeHidApiBackend();
};

TEST_F(EmulatedHidapiTest, ScanFindsEachDeviceWithItsIdsAndReportLengths) {
    EmulatedHid& first = bus.Plug(Scanner());
    EmulatedHid& mouse = bus.Plug(Mouse());
    EmulatedHid& shortReports = bus.Plug(Scanner(32));
    EmulatedHid& second = bus.Plug(Scanner());

    struct Expected {
        const EmulatedHid& device;
        uint16_t vendorId, productId, input, output;
    };
    for (const Expected& e :
         {Expected{first, 0x0AB6, 0x0165, 65, 65}, Expected{mouse, 0x046D, 0xC077, 4, 0},
          Expected{shortReports, 0x0AB6, 0x0165, 33, 33},
          Expected{second, 0x0AB6, 0x0165, 65, 65}}) {
        SCOPED_TRACE(e.device.node());
        HidDeviceInfo info = Find(e.device);
        EXPECT_EQ(info.vendorId, e.vendorId);
        EXPECT_EQ(info.productId, e.productId);
        EXPECT_EQ(info.caps.InputReportByteLength, e.input);
        EXPECT_EQ(info.caps.OutputReportByteLength, e.output);
    }
    EXPECT_EQ(backend->Scan().size(), 4u);
}

// Every report of a 2 s run at 1,000 reports/s arrives once, whole and in order. Each read of
// an emulated node passes through umockdev's worker thread and costs far more CPU time than
// a read of a real node; on a machine whose cores are busy with other work that cost, not
// the reader, would let the kernel's queue of 64 reports overflow. So this device's queue
// holds the whole run: a reader that loses, merges, splits or repeats reports, or stops
// seeing that one waits, still fails, and the deepest backlog is reported.
TEST_F(EmulatedHidapiTest, ReadsAThousandReportsPerSecondWithNoneLost) {
    constexpr int kReports = 2000;
    EmulatedHidConfig config = Scanner();
    config.queueLength = kReports;
    EmulatedHid& scanner = bus.Plug(config);
    std::unique_ptr<HidPort> port = backend->Open(Find(scanner));
    ASSERT_TRUE(port);

    std::thread device([&] {
        // One report each millisecond on a fixed schedule: a sender that was not scheduled
        // in time catches up at once, as the scanner's reports would have been queued.
        auto start = Clock::now();
        for (int i = 0; i < kReports; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(i));
            std::vector<uint8_t> report(kReportBytes, static_cast<uint8_t>(i * 7));
            report[0] = static_cast<uint8_t>(i);
            report[1] = static_cast<uint8_t>(i >> 8);
            scanner.Send(report);
        }
    });
    std::vector<uint8_t> buffer(kReportBytes + 2);
    int received = 0, wrong = 0;
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (received < kReports && Clock::now() < deadline) {
        int length = port->Read(buffer.data(), buffer.size(), kReadTimeoutMs);
        if (length == 0)
            continue;
        ASSERT_GT(length, 0) << "the device went away";
        // The report ID byte 0 in front, then the report as the device sent it.
        if (length != 65 || buffer[0] != 0 || buffer[1] + (buffer[2] << 8) != received % 65536 ||
            buffer[64] != static_cast<uint8_t>(received * 7))
            ++wrong;
        ++received;
    }
    device.join();
    EXPECT_EQ(received, kReports);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(scanner.dropped(), 0u);
    std::printf("deepest backlog: %zu reports\n", scanner.deepestQueue());
}

TEST_F(EmulatedHidapiTest, ReadEndsWhenTheDeviceIsUnplugged) {
    EmulatedHid& scanner = bus.Plug(Scanner());
    std::unique_ptr<HidPort> port = backend->Open(Find(scanner));
    ASSERT_TRUE(port);
    std::vector<uint8_t> buffer(kReportBytes + 2);
    EXPECT_EQ(port->Read(buffer.data(), buffer.size(), kReadTimeoutMs), 0) << "nothing sent";

    bus.Unplug(scanner);
    auto deadline = Clock::now() + std::chrono::seconds(5);
    int result = 0;
    while (result == 0 && Clock::now() < deadline)
        result = port->Read(buffer.data(), buffer.size(), kReadTimeoutMs);
    EXPECT_EQ(result, -1);
    std::vector<uint8_t> command(65, 0);
    EXPECT_EQ(port->Write(command.data(), command.size()), -1);
    EXPECT_TRUE(backend->Scan().empty());
}

// The controller and the scanner list over the emulated devices, as the window wires them.
class EmulatedScannerListTest : public EmulatedHidapiTest {
protected:
    void SetUp() override {
        auto hidapi = std::move(backend);
        controller = std::make_unique<HidController>(std::move(hidapi));
        QObject::connect(controller.get(), &HidController::OnDeviceChange, [this] { ++changes; });
        scanners = std::make_unique<ScannerList>(*controller, listBox, window);
        ASSERT_TRUE(RunUntil([&] { return changes >= 1; }));
    }

    void TearDown() override {
        scanners.reset();
        controller.reset();
    }

    // Waits until a rescan has listed `count` scanners.
    bool Listed(int count) {
        return RunUntil([&] { return listBox.Count() == count; }, 10000);
    }

    bool Logged(const std::string& text) {
        return RunUntil(
            [&] {
                return std::find(window.log.begin(), window.log.end(), text) != window.log.end();
            },
            5000);
    }

    int changes = 0;
    ListBoxModel listBox;
    FakeWindow window;
    std::unique_ptr<HidController> controller;
    std::unique_ptr<ScannerList> scanners;
};

TEST_F(EmulatedScannerListTest, ListsTheTwoScannersAndIgnoresTheOtherDevices) {
    bus.Plug(Scanner());
    bus.Plug(Mouse());
    bus.Plug(Scanner(32));
    bus.Plug(Scanner());
    ASSERT_TRUE(Listed(2));
    for (int i = 0; i < listBox.Count(); ++i) {
        EXPECT_EQ(listBox.ItemText(i), "Device VID=0AB6 PID=0165");
        ASSERT_TRUE(scanners->DeviceOf(i));
        EXPECT_TRUE(scanners->DeviceOf(i)->HasReadWriteAccess());
    }
    EXPECT_NE(scanners->DeviceOf(0)->Path(), scanners->DeviceOf(1)->Path());
}

TEST_F(EmulatedScannerListTest, CounterCommandsAreWrittenAndTheirRepliesLogged) {
    EmulatedHid& scanner = bus.Plug(Scanner());
    auto count = std::make_shared<std::atomic<uint32_t>>(1234);
    AnswerCounterCommands(scanner, 20240506, count);
    ASSERT_TRUE(Listed(1));

    struct Step {
        void (ScannerList::*click)();
        uint8_t parameter;
        const char* logged;  // null: no reply
    };
    for (const Step& step : {Step{&ScannerList::ReadCounter, 0x00, "读取次数:1234 "},
                             Step{&ScannerList::ResetCounter, 0xAA, nullptr},
                             Step{&ScannerList::ReadCounter, 0x00, "读取次数:0 "}}) {
        size_t before = scanner.written().size();
        (scanners.get()->*step.click)();
        std::vector<std::vector<uint8_t>> written = scanner.written();
        ASSERT_EQ(written.size(), before + 1) << "WriteFile waits until the write is taken";
        std::vector<uint8_t> expected(65, 0);
        expected[1] = 0xC1;
        expected[5] = step.parameter;
        EXPECT_EQ(written.back(), expected);
        if (step.logged) {
            EXPECT_TRUE(Logged(step.logged)) << step.logged;
            EXPECT_TRUE(Logged("读取时间：2024-5-6 7:08:09, 版本：20240506"));
        }
    }
}

TEST_F(EmulatedScannerListTest, UnpluggedScannerIsDroppedAndReadingResumesWhenReplugged) {
    Scene scene(SceneOptions{});
    auto sendUntilHandled = [&](EmulatedHid& scanner) {
        int before = window.sightings;
        return RunUntil(
            [&] {
                scanner.Send(scene.NextReport());
                return window.sightings > before;
            },
            5000);
    };
    EmulatedHid& scanner = bus.Plug(Scanner());
    ASSERT_TRUE(Listed(1));
    ASSERT_TRUE(sendUntilHandled(scanner));

    const std::string node = scanner.node();
    bus.Unplug(scanner);
    EXPECT_TRUE(Listed(0)) << "the rescan after the remove events drops it";
    EXPECT_EQ(window.log.back(), "设备已断开: Device VID=0AB6 PID=0165 (" + node + ")");

    EmulatedHid& again = bus.Plug(Scanner());
    ASSERT_TRUE(Listed(1));
    EXPECT_EQ(again.node(), scanner.node()) << "the kernel gives the free node again";
    EXPECT_TRUE(sendUntilHandled(again));
}

// A scanner that comes back at once (a reset, a loose plug) gets the same node again, within
// one burst of udev events; the scanner then listed must be the one plugged in now, not the
// one that went, whose reader has ended.
TEST_F(EmulatedScannerListTest, ReadingResumesWhenTheScannerComesBackWithinOneBurst) {
    Scene scene(SceneOptions{});
    EmulatedHid& scanner = bus.Plug(Scanner());
    ASSERT_TRUE(Listed(1));
    bus.Unplug(scanner);
    EmulatedHid& again = bus.Plug(Scanner());
    ASSERT_EQ(again.node(), scanner.node());
    int before = window.sightings;
    EXPECT_TRUE(RunUntil(
        [&] {
            again.Send(scene.NextReport());
            return window.sightings > before;
        },
        5000));
}

}  // namespace
}  // namespace quorrel
