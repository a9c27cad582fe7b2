// SPDX-License-Identifier: GPL-3.0-or-later
// A program recording through the capture tap, killed with SIGKILL in the middle of a
// session, leaves a capture tshark opens whole, holding every report that arrived more than
// a second before the kill.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "capture/capture_reader.h"
#include "capture/tests/capture_test_support.h"
#include "decode/scan_report_frame.h"
#include "decode/wall_clock.h"
#include "decode/working_copy.h"

extern char** environ;

namespace quorrel {
namespace {

uint32_t NumberOf(const KeptReport& report) {
    WorkingCopy copy(report.bytes.data(), report.bytes.size());
    ScanReportFrame frame = ReadScanReportFrame(copy);
    const uint8_t* data = copy.data() + frame.advDataOffset;
    return uint32_t{data[2]} << 24 | uint32_t{data[3]} << 16 | uint32_t{data[4]} << 8 | data[5];
}

TEST(WriterKillTest, KilledWriterLeavesEverythingOlderThanASecond) {
    TempDir dir;
    std::string path = dir.File("killed.pcapng");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string program = QUORREL_CAPTURE_WRITER_CHILD;
    char* argv[] = {program.data(), path.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    char ready[6] = {};
    ASSERT_EQ(::read(pipeFds[0], ready, 5), 5);
    ::close(pipeFds[0]);

    std::this_thread::sleep_for(std::chrono::milliseconds(2300));
    int64_t killedUs = NowUs();
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    KeepingSink sink;
    CaptureReadResult result = ReadCaptureFile(path, sink);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_FALSE(sink.reports.empty());
    for (size_t i = 0; i < sink.reports.size(); ++i)
        ASSERT_EQ(NumberOf(sink.reports[i]), i) << "reports missing or out of order";
    EXPECT_GE(sink.reports.back().timeUs, killedUs - 1000000)
        << "the file lacks reports older than a second";

    CommandResult tshark =
        RunTshark({"-r", path, "-T", "fields", "-e", "btle.advertising_address"});
    EXPECT_EQ(tshark.status, 0);
    EXPECT_EQ(SplitLines(tshark.out).size(), sink.reports.size());
}

}  // namespace
}  // namespace quorrel
