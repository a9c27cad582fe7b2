// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli scan over a scanner that umockdev emulates below hidapi and libudev, as a
// gateway service runs it: what it keeps goes by what the scanner really sent, and when.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "cli/tests/cli_run.h"
#include "cli/tests/temp_path.h"
#include "decode/scan_report_builder.h"
#include "device/scanner_ids.h"
#include "emulated_hidraw.h"

namespace quorrel {
namespace {

using testing::EmulatedHid;
using testing::EmulatedUsbBus;

constexpr std::array<uint8_t, 6> kEarly = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};
constexpr std::array<uint8_t, 6> kLate = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

// The scanner hears the early advertiser for its first second and the late one after that,
// ten reports a second, until `stop`.
void Advertise(EmulatedHid& scanner, const std::atomic<bool>& stop) {
    const auto start = std::chrono::steady_clock::now();
    while (!stop) {
        const bool early = std::chrono::steady_clock::now() - start < std::chrono::seconds(1);
        scanner.Send(BuildScanReport(early ? kEarly : kLate, -60, {0x02, 0x01, 0x06}));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Unheard for two seconds of a five-second scan, the early advertiser has left the table the
// scan prints at its end; by default (an hour) it is still there.
TEST(EmulatedScan, AnAdvertiserUnheardForItsTimeLeavesThePrintedTable) {
    struct Case {
        const char* options;
        bool earlyKept;
    };
    for (const Case& c : {Case{"--forget-after 2", false}, Case{"", true}}) {
        SCOPED_TRACE(c.options);
        EmulatedUsbBus bus;
        EmulatedHid& scanner = bus.Plug({kScannerVendorId, kScannerProductId,
                                         testing::VendorDescriptor(64), "BLE Scanner"});
        std::atomic<bool> stop{false};
        std::thread advertising([&] { Advertise(scanner, stop); });
        const std::string errPath = testing::TempPath("scan-stderr");
        const testing::CliRun run = testing::RunShell(
            std::string("LC_ALL=C TZ=UTC ") + QUORREL_CLI + " scan --no-store --stats --duration 5 " +
                c.options + " 2>'" + errPath + "'",
            errPath);
        stop = true;
        advertising.join();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("11:22:33:44:55:66"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("6B:CD:FE:4D:AB:10") != std::string::npos, c.earlyKept) << run.out;
    }
}

}  // namespace
}  // namespace quorrel
