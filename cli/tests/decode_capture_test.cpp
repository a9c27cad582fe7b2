// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli decode reads captures by their contents: a pcapng written from reports prints
// exactly what the hex text of the same reports prints, and a damaged capture prints the
// reports before the damage and names the file and the byte offset.
#include <gtest/gtest.h>

#include "cli/tests/cli_run.h"
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/pcapng_writer.h"
#include "decode/hex_text.h"
#include "decode/scan_report_builder.h"

namespace quorrel {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::CliRun;

// A folder of this test process's own, so that runs of other builds on the same machine
// never share a file with it.
std::string TestDir() {
    static const std::string dir = [] {
        std::string pattern = ::testing::TempDir() + "quorrel_cli_capture_XXXXXX";
        return std::string(::mkdtemp(pattern.data())) + "/";
    }();
    return dir;
}

// Runs `quorrel-cli ARGS` in the C locale and UTC.
CliRun RunCli(const std::string& args) {
    const std::string err = TestDir() + "err.txt";
    std::string command =
        "env LC_ALL=C TZ=UTC '" + std::string(QUORREL_CLI) + "' " + args + " 2> '" + err + "'";
    return testing::RunShell(command, err);
}

CliRun DecodeFile(const std::string& path) {
    return RunCli("decode --log --stats --records '" + path + "'");
}

struct Timed {
    int64_t timeUs;  // whole milliseconds, which hex text keeps
    Bytes bytes;
};

std::vector<Timed> SessionReports() {
    Bytes named = {0x02, 0x01, 0x06, 0x06, 0x09, 'T', 'h', 'e', 'r', 'm'};
    Bytes beacon = {0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
    for (int i = 0; i < 21; ++i)
        beacon.push_back(static_cast<uint8_t>(i));
    Bytes reply(64, 0);
    reply[0] = 0xC1;
    reply[4] = 0x02;
    Bytes stale = BuildScanReport({1, 2, 3, 4, 5, 6}, -70, named);
    stale[63] = 0x33;
    return {
        {1617955503045000, BuildScanReport({0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10}, -67, named)},
        {1617955503145000, BuildScanReport({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, -80, beacon)},
        {1617955504000000, reply},
        {1617955504500000, stale},
        {1617955505000000, Bytes{0x23, 0x7C, 0x31}},
        {1617955506000000, BuildScanReport({0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10}, -60, named)},
    };
}

void WriteHexText(const std::string& path, const std::vector<Timed>& reports, size_t count) {
    std::ofstream out(path);
    for (size_t i = 0; i < count; ++i) {
        char clock[32];
        std::snprintf(clock, sizeof clock, "@%lld.%03lld ",
                      static_cast<long long>(reports[i].timeUs / 1000000),
                      static_cast<long long>(reports[i].timeUs / 1000 % 1000));
        out << clock << HexDumpText(reports[i].bytes.data(), int(reports[i].bytes.size())) << "\n";
    }
}

TEST(DecodeCapture, PcapngPrintsWhatTheSameHexTextPrints) {
    const std::string dir = TestDir();
    const std::string pcapng = dir + "quorrel_cli_session.pcapng";
    const std::string text = dir + "quorrel_cli_session.txt";
    std::vector<Timed> reports = SessionReports();
    {
        std::string error;
        auto writer = PcapngWriter::Create(pcapng, "Quorrel test", error);
        ASSERT_TRUE(writer) << error;
        writer->AddSource({"Scanner", "/dev/hidraw0"});
        for (const Timed& report : reports)
            writer->WriteReport(0, report.timeUs, 0, report.bytes.data(), report.bytes.size());
    }
    WriteHexText(text, reports, reports.size());

    CliRun fromText = DecodeFile(text);
    CliRun fromCapture = DecodeFile(pcapng);
    EXPECT_EQ(fromText.status, 0) << fromText.err;
    EXPECT_EQ(fromCapture.status, 0) << fromCapture.err;
    EXPECT_EQ(fromCapture.out, fromText.out);
    EXPECT_EQ(fromCapture.err, "");
    EXPECT_NE(fromCapture.out.find("6B:CD:FE:4D:AB:10"), std::string::npos);

    // Cut inside the fourth packet: the first three are decoded, the damage is named.
    std::ifstream whole(pcapng, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    size_t cut = bytes.size() - 180;
    std::ofstream(pcapng, std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
    CliRun damaged = DecodeFile(pcapng);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.err.rfind("quorrel-cli decode: " + pcapng + ": at byte ", 0), 0u)
        << damaged.err;
    EXPECT_NE(damaged.err.find("the file ends inside a block"), std::string::npos) << damaged.err;
    for (size_t kept = 0; kept <= reports.size(); ++kept) {
        WriteHexText(text, reports, kept);
        if (DecodeFile(text).out == damaged.out) {
            EXPECT_GT(kept, 2u);
            return;
        }
    }
    ADD_FAILURE() << "the damaged capture's output is no prefix of the session's";
}

// A live session recorded with scan --write, converted to hex text and back to pcapng:
// every form decodes to the views the live session printed.
TEST(DecodeCapture, ScanWriteAndConvertKeepTheSession) {
    const std::string dir = TestDir();
    const std::string live = dir + "quorrel_cli_live.pcapng";
    const std::string text = dir + "quorrel_cli_live.txt";
    const std::string again = dir + "quorrel_cli_again.pcapng";
    CliRun scan = RunCli("scan --no-store --simulate=2 --duration 1.5 --stats --records --write '" +
                         live + "'");
    ASSERT_EQ(scan.status, 0) << scan.err;
    size_t views = scan.out.find("== stats ==");
    ASSERT_NE(views, std::string::npos);
    std::string liveViews = scan.out.substr(views);

    CliRun replay = RunCli("decode --stats --records '" + live + "'");
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, liveViews);

    CliRun toText = RunCli("convert '" + live + "' '" + text + "'");
    EXPECT_EQ(toText.status, 0) << toText.err;
    CliRun toPcapng = RunCli("convert '" + text + "' '" + again + "'");
    EXPECT_EQ(toPcapng.status, 0) << toPcapng.err;
    EXPECT_EQ(RunCli("decode --stats --records '" + again + "'").out, liveViews);
    EXPECT_EQ(RunCli("decode --stats --records '" + text + "'").out, liveViews);

    CliRun wrong = RunCli("convert '" + live + "'");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err.rfind("quorrel-cli convert: needs IN and OUT\n", 0), 0u) << wrong.err;
    CliRun unwritable =
        RunCli("scan --no-store --simulate --duration 0.1 --write /nonexistent/x.pcapng");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(
        unwritable.err,
        "quorrel-cli scan: cannot record: /nonexistent/x.pcapng: No such file or directory\n");
}

}  // namespace
}  // namespace quorrel
