// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli command and list over scanners that umockdev emulates below hidapi and libudev:
// the program runs as a child of the test and sees the test's devices through the preloaded
// library it inherits, as a real scanner's node would be seen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/cli_run.h"
#include "cli/tests/temp_path.h"
#include "device/scanner_ids.h"
#include "device/sim_scene.h"
#include "emulated_hidraw.h"

namespace quorrel {
namespace {

using testing::CliRun;
using testing::EmulatedHid;
using testing::EmulatedHidConfig;
using testing::EmulatedUsbBus;

constexpr size_t kReportBytes = 64;
constexpr uint32_t kVersion = 20240506;

EmulatedHidConfig Scanner() {
    return {kScannerVendorId, kScannerProductId, testing::VendorDescriptor(kReportBytes),
            "BLE Scanner"};
}

EmulatedHidConfig Mouse() {
    return {0x046D, 0xC077, testing::BootMouseDescriptor(), "USB Optical Mouse"};
}

// A scanner keeps reporting what it hears while a command is on its way: each command is
// followed by a scan report, and the read command (parameter 0x00) then by the reply C1,
// version, count. The reset command (0xAA) sets the count to 0 and is not answered.
void AnswerCounterCommands(EmulatedHid& scanner, std::shared_ptr<std::atomic<uint32_t>> count) {
    auto scene = std::make_shared<Scene>(SceneOptions{});
    scanner.OnWrite([count, scene](EmulatedHid& device, const std::vector<uint8_t>& written) {
        if (written.size() < 6 || written[1] != 0xC1)
            return;
        device.Send(scene->NextReport());
        if (written[5] == 0xAA) {
            *count = 0;
            return;
        }
        std::vector<uint8_t> reply(kReportBytes, 0);
        reply[0] = 0xC1;
        for (int i = 0; i < 4; ++i) {
            reply[4 + i] = static_cast<uint8_t>(kVersion >> (8 * i));
            reply[8 + i] = static_cast<uint8_t>(*count >> (8 * i));
        }
        device.Send(reply);
    });
}

// The command as the scanner's node receives it: report ID 0, then C1 00 00 00 and the
// parameter, padded with zeros to the output report length.
std::vector<uint8_t> Written(uint8_t parameter) {
    std::vector<uint8_t> expected(kReportBytes + 1, 0);
    expected[1] = 0xC1;
    expected[5] = parameter;
    return expected;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs quorrel-cli with `args`; it inherits the preloaded library and the testbed's folder.
CliRun RunCli(const std::string& args) {
    const std::string errPath = testing::TempPath("command-stderr");
    return testing::RunShell(
        std::string("LC_ALL=C TZ=UTC ") + QUORREL_CLI + " " + args + " 2>'" + errPath + "'",
        errPath);
}

class EmulatedCommandTest : public ::testing::Test {
protected:
    EmulatedUsbBus bus;
};

TEST(EmulatedCommand, EachCommandWritesItsReportsAndPrintsTheReply) {
    struct Case {
        const char* command;
        std::vector<std::vector<uint8_t>> writes;
        const char* countBytes;  // as the dump shows them
        const char* count;
    };
    for (const Case& c :
         {Case{"read", {Written(0x00)}, "D2 04 00 00 ", "读取次数:1234 "},
          Case{"collect", {Written(0x00)}, "D2 04 00 00 ", "读取次数:1234 "},
          Case{"clear", {Written(0xAA), Written(0x00)}, "00 00 00 00 ", "读取次数:0 "}}) {
        SCOPED_TRACE(c.command);
        EmulatedUsbBus bus;  // a fresh scanner for each command
        EmulatedHid& scanner = bus.Plug(Scanner());
        AnswerCounterCommands(scanner, std::make_shared<std::atomic<uint32_t>>(1234));

        CliRun run = RunCli(std::string("command ") + c.command);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(scanner.written(), c.writes);
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 3u) << run.out;
        // The dump of the reply, not of the scan report before it: all 64 bytes.
        std::string zeros;
        for (int i = 12; i < 64; ++i)
            zeros += "00 ";
        EXPECT_EQ(lines[0], std::string("C1 00 00 00 7A D8 34 01 ") + c.countBytes + zeros);
        EXPECT_EQ(lines[1].rfind("读取时间：", 0), 0u) << lines[1];
        EXPECT_NE(lines[1].find(", 版本：20240506"), std::string::npos) << lines[1];
        EXPECT_EQ(lines[2], c.count);
    }
}

TEST_F(EmulatedCommandTest, DeviceChoosesTheScannerAtThatPath) {
    EmulatedHid& first = bus.Plug(Scanner());
    bus.Plug(Mouse());
    EmulatedHid& second = bus.Plug(Scanner());
    auto count = std::make_shared<std::atomic<uint32_t>>(7);
    AnswerCounterCommands(first, count);
    AnswerCounterCommands(second, count);

    CliRun list = RunCli("list --paths");
    EXPECT_EQ(list.out, "Device VID=0AB6 PID=0165\t" + first.node() +
                            "\nDevice VID=0AB6 PID=0165\t" + second.node() +
                            "\nVID=0AB6 PID=0165, OutputReportByteLength:65,\n");

    CliRun run = RunCli("command read --device " + second.node());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(first.written().empty());
    EXPECT_EQ(second.written(), std::vector<std::vector<uint8_t>>{Written(0x00)});
    EXPECT_EQ(Lines(run.out).back(), "读取次数:7 ");
}

// Each failure is one line on standard error, nothing on standard output, and status 1.
TEST_F(EmulatedCommandTest, FailuresSayWhyOnOneLine) {
    EmulatedHid& silent = bus.Plug(Scanner());  // takes the commands, never answers
    bus.Plug(Mouse());
    struct Case {
        std::string args;
        std::string err;
    };
    for (const Case& c :
         {Case{"command read", "quorrel-cli command: the scanner " + silent.node() +
                                   " did not reply within 2 seconds\n"},
          Case{"command clear --device /dev/hidraw9",
               "quorrel-cli command: no scanner at /dev/hidraw9 (see 'quorrel-cli list "
               "--paths')\n"},
          Case{"command read --device /dev/hidraw1",  // the mouse
               "quorrel-cli command: no scanner at /dev/hidraw1 (see 'quorrel-cli list "
               "--paths')\n"}}) {
        SCOPED_TRACE(c.args);
        CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(silent.written().size(), 1u) << "the wrong path wrote nothing";
}

// A node that cannot be opened, as one without the udev rule: the scanner is listed (its
// sysfs entries are there) but its node is gone from the testbed's /dev.
TEST_F(EmulatedCommandTest, AScannerThatCannotBeOpenedSaysHowToGrantAccess) {
    EmulatedHid& scanner = bus.Plug(Scanner());
    const char* root = std::getenv("UMOCKDEV_DIR");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(::unlink((std::string(root) + scanner.node()).c_str()), 0);
    CliRun run = RunCli("command read");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quorrel-cli command: cannot open the scanner " + scanner.node() +
                           " for reading and writing: install "
                           "packaging/70-quorrel-scanner.rules in /etc/udev/rules.d/ as root, "
                           "then plug the scanner in again\n");
}

TEST_F(EmulatedCommandTest, NoScannerIsOneLineAndStatusOne) {
    bus.Plug(Mouse());
    CliRun run = RunCli("command read");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quorrel-cli command: no scanner found: plug one in, or try --simulate\n");
}

}  // namespace
}  // namespace quorrel
