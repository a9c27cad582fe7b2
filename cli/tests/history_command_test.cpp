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

#include "capture/hex_text_writer.h"
#include "decode/scan_report_builder.h"
#include "known/address_resolver.h"
#include "sightings/sighting_table.h"
#include "store/history_store.h"
#include "store/testing/heard_script.h"

namespace quorrel {
namespace {

using testing::CliRun;
using testing::ReadFile;

// A file of the running test's own, so that tests may run side by side.
std::string TestFile(const std::string& suffix) {
    // The running test's name is looked up at the time of the call, so this works only while a
    // test runs, its SetUp included. The suite's name is left out: two tests of one name in
    // different suites here would share their files.
    return ::testing::TempDir() + "quorrel_history_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

// Runs `quorrel-cli ARGS`, with `environment` ("NAME=VALUE ...") added.
CliRun Cli(const std::string& args, const std::string& environment = "") {
    const std::string err = TestFile("_err.txt");
    // `args` goes to the shell unquoted so that it splits into words; a caller must put its own
    // single quotes round paths and values with spaces. `environment` follows LC_ALL and TZ, so a
    // NAME given there again would win.
    std::string command = "env LC_ALL=C TZ=UTC " + environment + " '" + std::string(QUORREL_CLI) +
                          "' " + args + " 2> '" + err + "'";
    return testing::RunShell(command, err);
}

CliRun History(const std::string& args) {
    return Cli("history " + args);
}

// Gives a path with no database behind it. SQLite's -wal and -shm companions go too, since a log
// left by an earlier run could otherwise be taken for part of the new file. A file that isn't
// there makes std::remove fail, which is of no interest here.
std::string NewDatabase() {
    const std::string path = TestFile(".sqlite");
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
    return path;
}

// Microseconds since the Unix epoch, and a whole minute (1'800'000'000 s is 30'000'000 min), so an
// offset's minute in the history is simply its seconds divided by 60.
constexpr int64_t kT0 = 1'800'000'000'000'000;  // 2027-01-15 08:00:00 UTC

const char* const kA = "6B:CD:FE:4D:AB:10";
const char* const kB = "11:22:33:44:55:66";

// A history of two advertisers over four minutes.
std::string WriteHistory() {
    // Minute 0 holds A twice and B once, minute 1 holds A, minute 2 nothing, and minute 3 holds B
    // before A (185 s and 189 s). The expected outputs below depend on that gap, on the changed
    // order in minute 3, and on the name and the remark being given in some entries only.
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
    // The store is local, so it is destroyed before the caller gets the path and starts the CLI on
    // the file.
    HistoryStore store(options);
    SightingTable table;
    testing::Play(script, table, &store);
    return path;
}

// Nine tab-separated columns: row number, address, RSSI, distance, count, first and latest time,
// name, remark. An empty name or remark still keeps its tab.
const std::string kCaptions = "序号\tMAC\tRSSI\t距离\t次数\t首次\t最近一次\t名称\t备注\n";

TEST(HistoryCommand, StatisticsViewOfTheWholeHistoryAndOfAPeriod) {
    const std::string db = WriteHistory();
    CliRun run = History("--store '" + db + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    // RSSI reads as latest [lowest~highest]: A was heard at -60, -72, -55 and -58, hence -58
    // [-72~-55] and a count of 4. The distance goes with the latest value; the figures in this
    // test fit 10^((-50 - RSSI) / 25), so -50 gives 1, -58 gives 2.09 and -45 gives 0.63.
    EXPECT_EQ(run.out, kCaptions +
                           "1\t6B:CD:FE:4D:AB:10\t-58 [-72~-55]\t2.09\t4\t2027-1-15 8:0:1\t"
                           "2027-1-15 8:3:9\t\tiBeacon\n"
                           "2\t11:22:33:44:55:66\t-50 [-50~-45]\t1\t2\t2027-1-15 8:0:2\t"
                           "2027-1-15 8:3:5\ttag-2\t\n");
    EXPECT_EQ(run.err, "");

    // Only the fourth minute overlaps the period: the advertiser heard first in it leads.
    run = History("--store '" + db + "' --since '2027-01-15 08:02' --until '2027-01-15 09:00'");
    EXPECT_EQ(run.status, 0) << run.err;
    // Counts, ranges and times come from the period alone, but the remark doesn't: A's "iBeacon"
    // was heard in the second minute, before the period starts, and is shown all the same.
    EXPECT_EQ(run.out, kCaptions +
                           "1\t11:22:33:44:55:66\t-50 [-50~-50]\t1\t1\t2027-1-15 8:3:5\t"
                           "2027-1-15 8:3:5\ttag-2\t\n"
                           "2\t6B:CD:FE:4D:AB:10\t-58 [-58~-58]\t2.09\t1\t2027-1-15 8:3:9\t"
                           "2027-1-15 8:3:9\t\tiBeacon\n");

    // The filter page's rules choose the rows, and the rows are numbered again.
    run = History("--store '" + db + "' --filter --rssi -52");
    // B's latest RSSI of -50 passes the limit of -52 and A's -58 doesn't, so B moves from row 2 to
    // row 1.
    EXPECT_EQ(run.out, kCaptions +
                           "1\t11:22:33:44:55:66\t-50 [-50~-45]\t1\t2\t2027-1-15 8:0:2\t"
                           "2027-1-15 8:3:5\ttag-2\t\n");
    run = History("--store '" + db + "' --address " + kB + " --until '2027-01-15 08:01'");
    // Only B's first report, at 8:00:02, lies before the end. The name is still the latest one
    // known, "tag-2", although that report carried "tag".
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
    // Makes sure that the capture gives a beacon remark at all; without one, the comparison below
    // would say nothing about remarks.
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
    // More than three line ends means the captions and at least three rows, so that two nearly
    // empty tables can't pass as equal.
    ASSERT_GT(std::count(live.out.begin(), live.out.end(), '\n'), 3) << live.out;
    CliRun stored = History("--store '" + db + "'");
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out, live.out);
}

TEST(HistoryCommand, AScanWithADamagedDatabaseSaysSoOnceAndGoesOn) {
    const std::string db = NewDatabase();
    // The temporary stream closes at the end of the statement, so all 5000 bytes are in the file
    // before the CLI opens it.
    std::ofstream(db) << std::string(5000, 'x');
    CliRun live = Cli("scan --simulate --duration 0.5 --stats --store '" + db + "'");
    EXPECT_EQ(live.status, 0);
    // rfind with position 0 can match only at the start, so this checks that the table is printed
    // as usual despite the damaged database.
    EXPECT_EQ(live.out.rfind("序号\tMAC", 0), 0u) << live.out;
    EXPECT_NE(live.err.find("quorrel-cli scan: History is off: the database " + db +
                            " is damaged or is not a history database"),
              std::string::npos)
        << live.err;
    // The second search begins one character after the first hit, so it finds only a repeated
    // message.
    EXPECT_EQ(live.err.find("History is off", live.err.find("History is off") + 1),
              std::string::npos);
    EXPECT_NE(live.err.find("quorrel-cli scan: history dropped "), std::string::npos) << live.err;
    // The damaged file must be left as it was, byte for byte, and not be replaced by a new
    // database.
    EXPECT_EQ(ReadFile(db), std::string(5000, 'x'));
}

TEST(HistoryCommand, MinutesOfOneAdvertiser) {
    const std::string db = WriteHistory();
    CliRun run = History("--store '" + db + "' --minutes --address " + kA);
    EXPECT_EQ(run.status, 0) << run.err;
    // The first mean is (-60 + -72) / 2 = -66.0. Minute 8:2, in which nothing was heard, has no
    // row rather than a row of zeros.
    EXPECT_EQ(run.out,
              "minute\tcount\tlowest RSSI\thighest RSSI\tmean RSSI\n"
              "2027-1-15 8:0:0\t2\t-72\t-60\t-66.0\n"
              "2027-1-15 8:1:0\t1\t-55\t-55\t-55.0\n"
              "2027-1-15 8:3:0\t1\t-58\t-58\t-58.0\n");
}

TEST(HistoryCommand, ExportWritesTheStatisticsView) {
    const std::string db = WriteHistory();
    const std::string file = TestFile(".xlsx");
    // A workbook left by an earlier run must not stand in for the one this run has to write.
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
    // Column B holds the address, and row 3 is the second advertiser, below the captions and A.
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
    // Status 2 stands for wrong usage, 1 for a database that can't be read. The arguments are put
    // after a valid --store, so the last two cases also rely on a later --store replacing the
    // earlier one.
    const Case cases[] = {
        {"--minutes", 2, "--minutes needs --address"},
        {"--address A --identity phone", 2, "--address and --identity exclude each other"},
        {"--identity ''", 2, "--identity needs the name of a known device"},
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

// A phone known by its identity resolving key (the Bluetooth Core standard's sample), heard
// from two of its private addresses, with a stranger between them: a capture that
// `decode --store` keeps with the phone's identity beside each address.
class HistoryByIdentity : public ::testing::Test {
protected:
    using Address = std::array<uint8_t, 6>;

    // A resolvable private address made with the sample key from `prand`.
    static Address PrivateAddress(uint32_t prand) {
        const IdentityResolvingKey irk = *ParseIdentityResolvingKey(kIrk);
        // Keeps the low 22 bits and sets the top two to 01, the mark of a resolvable private
        // address. 0x123456 becomes 0x523456, while 0x708194 has the mark already and stays as it
        // is.
        prand = (prand & 0x3FFFFF) | 0x400000;
        const uint32_t hash = AddressHasher(irk).Hash(prand);
        // Both halves go in with the highest byte first, the order in which addresses are printed:
        // first_ begins 70:81:94, and its last three bytes are the hash.
        return {uint8_t(prand >> 16), uint8_t(prand >> 8), uint8_t(prand),
                uint8_t(hash >> 16),  uint8_t(hash >> 8),  uint8_t(hash)};
    }
    static std::string Text(const Address& a) {
        char text[18];
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3],
                      a[4], a[5]);
        return text;
    }
    // A BTHome advert, unencrypted: battery in percent, temperature in hundredths of a degree.
    static std::vector<uint8_t> Thermometer(int battery, int hundredths) {
        // The temperature goes in with its low byte first: 2250 is 0x08CA and is sent as CA 08.
        // The 0x09 is the length of what follows it, so it must change with any value added or
        // taken away.
        return {0x02,
                0x01,
                0x06,
                0x09,
                0x16,
                0xD2,
                0xFC,
                0x40,
                0x01,
                uint8_t(battery),
                0x02,
                uint8_t(hundredths & 0xFF),
                uint8_t(hundredths >> 8)};
    }

    void SetUp() override {
        config_ = TestFile("_config");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // half-made configuration.
        ASSERT_EQ(
            std::system(("rm -rf '" + config_ + "' && mkdir -p '" + config_ + "/Quorrel'").c_str()),
            0);
        const std::string devices = config_ + "/Quorrel/devices.conf";
        std::ofstream(devices) << "[phone]\nirk = " << kIrk << "\n";
        ASSERT_EQ(std::system(("chmod 600 '" + devices + "'").c_str()), 0);

        capture_ = TestFile("_capture.txt");
        // Its top two bits are 01 as well, so the stranger can't be told from the phone by the
        // form of its address, only by a hash that doesn't fit the key.
        const Address stranger = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};
        const std::vector<uint8_t> named = {0x02, 0x01, 0x06, 0x04, 0x09, 'A', 'B', 'C'};
        const struct {
            int64_t afterUs;
            Address address;
            int rssi;
            std::vector<uint8_t> adv;
        } heard[] = {
            {1'000'000, first_, -60, Thermometer(90, 2250)},
            {2'000'000, stranger, -50, named},
            {3'000'000, first_, -62, Thermometer(90, 2260)},
            {61'000'000, second_, -70, Thermometer(89, 2300)},
            {62'000'000, second_, -66, Thermometer(89, 2350)},
        };
        // The stream closes when SetUp returns, so the capture is complete before a test hands it
        // to the CLI.
        std::ofstream file(capture_);
        for (const auto& h : heard) {
            const std::vector<uint8_t> report = BuildScanReport(h.address, h.rssi, h.adv);
            file << HexTextLine(kT0 + h.afterUs, report.data(), report.size());
        }
    }

    CliRun WithDevices(const std::string& args) {
        // Only runs made through here see the devices file. The test's later `history` calls go
        // without it, so the identity they ask for has to come from the database.
        return Cli(args, "XDG_CONFIG_HOME='" + config_ + "'");
    }

    static constexpr const char* kIrk = "ec0234a357c8ad05341010a60a397d9b";
    const Address first_ = PrivateAddress(0x708194);
    const Address second_ = PrivateAddress(0x123456);
    std::string config_;
    std::string capture_;
};

// The statistics view of the identity has a row per address of the phone and none of the
// stranger; its minutes and readings are summed over both addresses, the latest reading the
// one heard last. The history's other outputs are what they were without identities.
TEST_F(HistoryByIdentity, ListsTheReportsAndReadingsOfEveryAddress) {
    const std::string db = NewDatabase();
    CliRun live = WithDevices("decode --stats --store '" + db + "' '" + capture_ + "'");
    ASSERT_EQ(live.status, 0) << live.err;
    EXPECT_EQ(History("--store '" + db + "'").out, live.out);

    CliRun stats = History("--store '" + db + "' --identity phone");
    EXPECT_EQ(stats.status, 0) << stats.err;
    std::istringstream lines(stats.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    // The captions and one row for each of the phone's two addresses; a fourth line would mean
    // that the stranger got in.
    ASSERT_EQ(rows.size(), 3u) << stats.out;
    EXPECT_EQ(rows[0] + "\n", kCaptions);
    EXPECT_EQ(rows[1].rfind("1\t" + Text(first_) + "\t-62 [-62~-60]\t", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("2\t" + Text(second_) + "\t-66 [-70~-66]\t", 0), 0u) << rows[2];
    // A period reads the same two from their minutes.
    EXPECT_EQ(History("--store '" + db + "' --identity phone --since '2027-01-15 07:00'").out,
              stats.out);

    EXPECT_EQ(History("--store '" + db + "' --identity phone --minutes").out,
              "minute\tcount\tlowest RSSI\thighest RSSI\tmean RSSI\n"
              "2027-1-15 8:0:0\t2\t-62\t-60\t-61.0\n"
              "2027-1-15 8:1:0\t2\t-70\t-66\t-68.0\n");
    // The adverts carry battery and Celsius only; tempf is derived, as in 22.5 * 1.8 + 32 = 72.5.
    // The mean of 22.5 and 22.6 is 22.55, and "latest" is the reading of the later report.
    EXPECT_EQ(History("--store '" + db + "' --identity phone --values").out,
              "minute\tkey\tcount\tlowest\thighest\tmean\tlatest\n"
              "2027-1-15 8:0:0\tbatt\t2\t90\t90\t90\t90\n"
              "2027-1-15 8:0:0\ttempc\t2\t22.5\t22.6\t22.55\t22.6\n"
              "2027-1-15 8:0:0\ttempf\t2\t72.5\t72.68\t72.59\t72.68\n"
              "2027-1-15 8:1:0\tbatt\t2\t89\t89\t89\t89\n"
              "2027-1-15 8:1:0\ttempc\t2\t23\t23.5\t23.25\t23.5\n"
              "2027-1-15 8:1:0\ttempf\t2\t73.4\t74.3\t73.85\t74.3\n");
    // One address alone, as before; a name of no known device has no rows.
    EXPECT_EQ(History("--store '" + db + "' --minutes --address " + Text(second_)).out,
              "minute\tcount\tlowest RSSI\thighest RSSI\tmean RSSI\n"
              "2027-1-15 8:1:0\t2\t-70\t-66\t-68.0\n");
    EXPECT_EQ(History("--store '" + db + "' --identity tablet").out, kCaptions);
}

}  // namespace
}  // namespace quorrel
