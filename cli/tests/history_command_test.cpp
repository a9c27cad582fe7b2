// SPDX-License-Identifier: GPL-3.0-or-later
// Runs `quorrel-cli history` on a database that the history store wrote, in the C locale and
// UTC, and compares its exact output.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include "cli/tests/cli_run.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sightings/sighting_table.h"
#include "store/history_store.h"
#include "store/testing/heard_script.h"

namespace quorrel {
namespace {

using testing::CliRun;
using testing::ReadFile;

// A file of the running test's own, so that tests may run side by side.
std::string TestFile(const std::string& suffix) {
    return ::testing::TempDir() + "quorrel_history_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

// Runs `quorrel-cli ARGS`.
CliRun Cli(const std::string& args) {
    const std::string err = TestFile("_err.txt");
    std::string command =
        "env LC_ALL=C TZ=UTC '" + std::string(QUORREL_CLI) + "' " + args + " 2> '" + err + "'";
    return testing::RunShell(command, err);
}

CliRun History(const std::string& args) {
    return Cli("history " + args);
}

std::string NewDatabase() {
    const std::string path = TestFile(".sqlite");
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
    return path;
}

constexpr int64_t kT0 = 1'800'000'000'000'000;  // 2027-01-15 08:00:00 UTC

const char* const kA = "6B:CD:FE:4D:AB:10";
const char* const kB = "11:22:33:44:55:66";

// A history of two advertisers over four minutes.
std::string WriteHistory() {
    const std::vector<testing::Heard> script = {
        {kT0 + 1'000'000, 0, kA, -60},
        {kT0 + 2'000'000, 0, kB, -45, "tag"},
        {kT0 + 3'500'000, 0, kA, -72},
        {kT0 + 61'000'000, 0, kA, -55, nullptr, "iBeacon"},
        {kT0 + 185'000'000, 0, kB, -50, "tag-2"},
        {kT0 + 189'000'000, 0, kA, -58},
    };
    const std::string path = NewDatabase();
    HistoryOptions options;
    options.path = path;
    options.retention = std::chrono::hours(24 * 365 * 100);  // keeps the future minutes
    HistoryStore store(options);
    SightingTable table;
    testing::Play(script, table, &store);
    return path;
}

const std::string kCaptions = "序号\tMAC\tRSSI\t距离\t次数\t首次\t最近一次\t名称\t备注\n";

TEST(HistoryCommand, StatisticsViewOfTheWholeHistoryAndOfAPeriod) {
    const std::string db = WriteHistory();
    CliRun run = History("--store '" + db + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kCaptions +
                           "1\t6B:CD:FE:4D:AB:10\t-58 [-72~-55]\t2.09\t4\t2027-1-15 8:0:1\t"
                           "2027-1-15 8:3:9\t\tiBeacon\n"
                           "2\t11:22:33:44:55:66\t-50 [-50~-45]\t1\t2\t2027-1-15 8:0:2\t"
                           "2027-1-15 8:3:5\ttag-2\t\n");
    EXPECT_EQ(run.err, "");

    // Only the fourth minute overlaps the period: the advertiser heard first in it leads.
    run = History("--store '" + db + "' --since '2027-01-15 08:02' --until '2027-01-15 09:00'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kCaptions +
                           "1\t11:22:33:44:55:66\t-50 [-50~-50]\t1\t1\t2027-1-15 8:3:5\t"
                           "2027-1-15 8:3:5\ttag-2\t\n"
                           "2\t6B:CD:FE:4D:AB:10\t-58 [-58~-58]\t2.09\t1\t2027-1-15 8:3:9\t"
                           "2027-1-15 8:3:9\t\tiBeacon\n");

    // The filter page's rules choose the rows, and the rows are numbered again.
    run = History("--store '" + db + "' --filter --rssi -52");
    EXPECT_EQ(run.out, kCaptions +
                           "1\t11:22:33:44:55:66\t-50 [-50~-45]\t1\t2\t2027-1-15 8:0:2\t"
                           "2027-1-15 8:3:5\ttag-2\t\n");
    run = History("--store '" + db + "' --address " + kB + " --until '2027-01-15 08:01'");
    EXPECT_EQ(run.out, kCaptions +
                           "1\t11:22:33:44:55:66\t-45 [-45~-45]\t0.63\t1\t2027-1-15 8:0:2\t"
                           "2027-1-15 8:0:2\ttag-2\t\n");
}

// What the live table showed at the end is what the history shows: the same rows, counts,
// RSSI ranges, times, names and beacon remarks, in the same order.
TEST(HistoryCommand, ADecodedCaptureReadsBackAsItsStatisticsView) {
    const std::string db = NewDatabase();
    CliRun live = Cli("decode --stats --store '" + db + "' '" + QUORREL_EXAMPLE_CAPTURE + "'");
    EXPECT_EQ(live.status, 0) << live.err;
    ASSERT_NE(live.out.find("[IBEACON]"), std::string::npos) << live.out;
    CliRun stored = History("--store '" + db + "'");
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out, live.out);
}

TEST(HistoryCommand, AScanOfTwoScannersReadsBackAsItsStatisticsView) {
    const std::string db = NewDatabase();
    CliRun live = Cli("scan --simulate=2 --duration 1.5 --stats --store '" + db + "'");
    EXPECT_EQ(live.status, 0) << live.err;
    EXPECT_EQ(live.err, "");
    ASSERT_GT(std::count(live.out.begin(), live.out.end(), '\n'), 3) << live.out;
    CliRun stored = History("--store '" + db + "'");
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out, live.out);
}

TEST(HistoryCommand, AScanWithADamagedDatabaseSaysSoOnceAndGoesOn) {
    const std::string db = NewDatabase();
    std::ofstream(db) << std::string(5000, 'x');
    CliRun live = Cli("scan --simulate --duration 0.5 --stats --store '" + db + "'");
    EXPECT_EQ(live.status, 0);
    EXPECT_EQ(live.out.rfind("序号\tMAC", 0), 0u) << live.out;
    EXPECT_NE(live.err.find("quorrel-cli scan: History is off: the database " + db +
                            " is damaged or is not a history database"),
              std::string::npos)
        << live.err;
    EXPECT_EQ(live.err.find("History is off", live.err.find("History is off") + 1),
              std::string::npos);
    EXPECT_NE(live.err.find("quorrel-cli scan: history dropped "), std::string::npos) << live.err;
    EXPECT_EQ(ReadFile(db), std::string(5000, 'x'));
}

TEST(HistoryCommand, MinutesOfOneAdvertiser) {
    const std::string db = WriteHistory();
    CliRun run = History("--store '" + db + "' --minutes --address " + kA);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "minute\tcount\tlowest RSSI\thighest RSSI\tmean RSSI\n"
              "2027-1-15 8:0:0\t2\t-72\t-60\t-66.0\n"
              "2027-1-15 8:1:0\t1\t-55\t-55\t-55.0\n"
              "2027-1-15 8:3:0\t1\t-58\t-58\t-58.0\n");
}

TEST(HistoryCommand, ExportWritesTheStatisticsView) {
    const std::string db = WriteHistory();
    const std::string file = TestFile(".xlsx");
    std::remove(file.c_str());
    CliRun run = History("--store '" + db + "' --export-stats '" + file + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string command =
        std::string("/usr/bin/python3 ") + QUORREL_READ_XLSX_SCRIPT + " '" + file + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string cells;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        cells.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_NE(cells.find("cell.B3=11:22:33:44:55:66\n"), std::string::npos) << cells;
}

TEST(HistoryCommand, WrongUsageAndUnreadableFiles) {
    const std::string db = WriteHistory();
    const std::string text = TestFile("_text.sqlite");
    std::ofstream(text) << std::string(5000, 'x');
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--minutes", 2, "--minutes needs --address"},
        {"--minutes --address A --stats", 2, "exclude each other"},
        {"--records", 2, "the statistics view only"},
        {"--since 3x", 2, "\"3x\" is neither a duration"},
        {"--until", 2, "option --until needs a value"},
        {"--bogus", 2, "unknown argument --bogus"},
        {"--store /nonexistent/h.sqlite", 1,
         "quorrel-cli history: cannot read the history database /nonexistent/h.sqlite"},
        {"--store '" + text + "'", 1, "file is not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun run = History("--store '" + db + "' " + c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace quorrel
