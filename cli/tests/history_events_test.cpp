// SPDX-License-Identifier: GPL-3.0-or-later
// Sensors' events from a capture into the history and back with `quorrel-cli history --events`,
// in the C locale and UTC: a button's press sent several times under one packet id is one event,
// the same press under a new packet id another; a contact sensor's counter that moves is an event
// even when nothing else of its advert changed, also where it wraps round; two sensors count
// apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/tests/cli_run.h"

namespace quorrel {
namespace {

std::string TestFile(const std::string& suffix) {
    return ::testing::TempDir() + "quorrel_events_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

testing::CliRun Cli(const std::string& args) {
    const std::string err = TestFile("_err.txt");
    return testing::RunShell(
        "env LC_ALL=C TZ=UTC '" + std::string(QUORREL_CLI) + "' " + args + " 2> '" + err + "'",
        err);
}

std::string DecodedHistory() {
    const std::string db = TestFile(".sqlite");
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((db + suffix).c_str());
    const testing::CliRun decoded =
        Cli("decode --stats --store '" + db + "' '" + QUORREL_EVENTS_CAPTURE + "'");
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    return db;
}

TEST(HistoryEvents, EveryNewPressAndCounterStepIsOneRowAndRepeatsAreNone) {
    const std::string db = DecodedHistory();
    const testing::CliRun all = Cli("history --events --store '" + db + "'");
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out,
              "time\taddress\tkey\ttype\tvalue\tcount\n"
              "2027-1-15 8:0:0.100\t3C:2E:F5:00:00:0B\tbutton\tpress\t1\t1\n"
              "2027-1-15 8:0:0.700\t3C:2E:F5:00:00:0B\tbutton\tpress\t1\t1\n"
              "2027-1-15 8:0:0.900\tD0:00:00:00:00:01\tpush_ct\tpress\t15\t1\n"
              "2027-1-15 8:0:1.200\tD0:00:00:00:00:01\tpush_ct\tpress\t0\t1\n"
              "2027-1-15 8:0:1.400\tD0:00:00:00:00:02\tpush_ct\tpress\t15\t1\n"
              "2027-1-15 8:0:1.500\tD0:00:00:00:00:01\tpush_ct\tpress\t3\t3\n"
              "2027-1-15 8:0:1.500\tD0:00:00:00:00:01\tin_ct\tentry\t1\t1\n"
              "2027-1-15 8:0:1.700\t3C:2E:F5:00:00:0B\tbutton\tdouble_press\t2\t1\n");

    // One advertiser's, within a period whose ends are exact.
    const testing::CliRun door = Cli("history --events --store '" + db +
                                     "' --address D0:00:00:00:00:01 --since '2027-01-15 08:00:01'");
    EXPECT_EQ(door.status, 0) << door.err;
    EXPECT_EQ(door.out,
              "time\taddress\tkey\ttype\tvalue\tcount\n"
              "2027-1-15 8:0:1.200\tD0:00:00:00:00:01\tpush_ct\tpress\t0\t1\n"
              "2027-1-15 8:0:1.500\tD0:00:00:00:00:01\tpush_ct\tpress\t3\t3\n"
              "2027-1-15 8:0:1.500\tD0:00:00:00:00:01\tin_ct\tentry\t1\t1\n");

    const testing::CliRun both = Cli("history --events --values --address X --store '" + db + "'");
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("--events excludes --values, --minutes and the statistics view"),
              std::string::npos)
        << both.err;
}

}  // namespace
}  // namespace quorrel
