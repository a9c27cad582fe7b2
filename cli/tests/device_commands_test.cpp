// SPDX-License-Identifier: GPL-3.0-or-later
// Runs quorrel-cli list and scan on this machine (which has no scanner) and on simulated
// scanners, and checks what they print and how they end.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include "cli/tests/cli_run.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace quorrel {
namespace {

using testing::CliRun;

// Runs a shell command line in which "CLI" stands for the quorrel-cli binary.
CliRun RunCli(const std::string& commandLine) {
    // The scan keeps its history under the test's own data folder, not the user's.
    std::string command =
        "env LC_ALL=C TZ=UTC XDG_DATA_HOME='" + ::testing::TempDir() + "quorrel_cli_data' sh -c '";
    for (size_t at = 0; at < commandLine.size(); ++at) {
        if (commandLine.compare(at, 3, "CLI") == 0) {
            command += QUORREL_CLI;
            at += 2;
        } else {
            command += commandLine[at];
        }
    }
    command += "' 2>/dev/null";
    return testing::RunShell(command);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const char* const kStatsHeader = "序号\tMAC\tRSSI\t距离\t次数\t首次\t最近一次\t名称\t备注";

// Checks a statistics table: the header, then rows of nine cells numbered from 1.
void ExpectStatsTable(const std::vector<std::string>& lines, size_t from) {
    ASSERT_GT(lines.size(), from + 1) << "a header and at least one row";
    EXPECT_EQ(lines[from], kStatsHeader);
    for (size_t i = from + 1; i < lines.size(); ++i) {
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 8) << lines[i];
        EXPECT_EQ(lines[i].substr(0, lines[i].find('\t')), std::to_string(i - from)) << lines[i];
    }
}

TEST(ListCommand, PrintsNothingWithoutAScanner) {
    CliRun run = RunCli("CLI list");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
}

TEST(ListCommand, PrintsEveryScannerThenTheIdentityLine) {
    CliRun run = RunCli("CLI list --simulate=2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "Device VID=0AB6 PID=0165\n"
              "Device VID=0AB6 PID=0165\n"
              "VID=0AB6 PID=0165, OutputReportByteLength:65,\n");
}

TEST(ScanCommand, StatsAfterTheDurationIsALiveTable) {
    CliRun run = RunCli("CLI scan --simulate --duration 1 --stats");
    EXPECT_EQ(run.status, 0);
    ExpectStatsTable(Lines(run.out), 0);
}

TEST(ScanCommand, LogsTheConnectionsAndReportsBeforeTheTable) {
    CliRun run = RunCli("CLI scan --simulate=2 --duration 0.5");
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"== log ==", "检测到设备已连接", "检测到设备已连接",
                                        "VID=0AB6 PID=0165, OutputReportByteLength:65,"}));
    auto stats = std::find(lines.begin(), lines.end(), "== stats ==");
    ASSERT_NE(stats, lines.end());
    EXPECT_GT(stats - lines.begin(), 4) << "the reports' log lines come first";
    ExpectStatsTable(lines, static_cast<size_t>(stats - lines.begin()) + 1);
}

TEST(ScanCommand, InterruptEndsTheScanCleanly) {
    // The scan would run for a minute; SIGINT ends it and the table is still printed.
    CliRun run = RunCli(
        "CLI scan --simulate --duration 60 --stats & pid=$!; sleep 1; "
        "kill -INT $pid; wait $pid");
    EXPECT_EQ(run.status, 0);
    ExpectStatsTable(Lines(run.out), 0);
}

// The simulated scanner answers the read command with C1, its version 0x0105 and its count;
// its counter starts with the program, so a read that comes at once finds few reports.
TEST(ScannerCommand, SimulatedScannerRepliesToEachCommand) {
    std::string zeros;
    for (int i = 12; i < 64; ++i)
        zeros += "00 ";
    for (const char* command : {"read", "collect", "clear"}) {
        CliRun run = RunCli(std::string("CLI command ") + command + " --simulate");
        EXPECT_EQ(run.status, 0) << command;
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 3u) << run.out;
        EXPECT_EQ(lines[0].substr(0, 24), "C1 00 00 00 05 01 00 00 ") << command;
        EXPECT_EQ(lines[0].substr(36), zeros) << command;
        EXPECT_EQ(lines[1].rfind("读取时间：", 0), 0u) << lines[1];
        const std::string version = ", 版本：261";
        EXPECT_EQ(lines[1].substr(lines[1].size() - std::min(lines[1].size(), version.size())),
                  version);
        EXPECT_EQ(lines[2].rfind("读取次数:", 0), 0u) << lines[2];
    }
    // Right after the reset the count is 0.
    CliRun clear = RunCli("CLI command clear --simulate");
    EXPECT_EQ(Lines(clear.out).back(), "读取次数:0 ");
}

TEST(DeviceCommands, WrongUsageExitsWithTwo) {
    for (const char* args :
         {"list --bogus", "list --simulate=0", "scan --duration 0", "scan --duration x",
          "scan --duration", "scan --simulate=x", "scan --bogus", "scan extra"}) {
        CliRun run = RunCli(std::string("CLI ") + args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.out, "") << args;
    }
}

}  // namespace
}  // namespace quorrel
