// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the quorrel-cli binary on small captures, in the C locale and UTC unless a test says
// otherwise, and compares standard output, standard error and the exit status exactly.
#include <gtest/gtest.h>

#include "cli/tests/cli_run.h"

#include "cli/tests/temp_path.h"
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "decode/hex_text.h"
#include "decode/scan_report_builder.h"

namespace quorrel {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::CliRun;

// Runs `quorrel-cli decode ARGS < input`.
CliRun Decode(const std::string& args, const std::string& input, const std::string& locale = "C") {
    // The input travels through a file, not the command line, so that quotes, tabs and backslashes
    // in it reach the program untouched by the shell.
    const std::string in = testing::TempPath("cli_in.txt");
    const std::string err = testing::TempPath("cli_err.txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it for reading.
    std::ofstream(in, std::ios::binary) << input;
    // `args` is pasted in unquoted, so the shell splits it into options; a test that passes a path
    // puts its own single quotes around it.
    std::string command = "env LC_ALL=" + locale + " TZ=UTC '" + QUORREL_CLI + "' decode " + args +
                          " < '" + in + "' 2> '" + err + "'";
    return testing::RunShell(command, err);
}

// A capture line: the clock of 2021-04-09 08:05:03.045 UTC and the report's bytes.
std::string Line(const Bytes& report, const std::string& clock = "@1617955503.045 ") {
    // The clock brings its own trailing space because the hex text follows directly. An empty
    // clock gives a line that starts with the report's bytes.
    return clock + HexDumpText(report.data(), int(report.size())) + "\n";
}

// Addresses are held in printed order. The report text spells them backwards, so this one travels
// as "10:AB:4D:FE:CD:6B" and is shown as 6B:CD:FE:4D:AB:10.
const std::array<uint8_t, 6> kA = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};
const std::array<uint8_t, 6> kB = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

// 30 bytes: flags, a 16-bit UUID list, a name, service data and a company 0x00E0 frame.
const Bytes kAdv30 = {0x02, 0x01, 0x06, 0x03, 0x03, 0x0F, 0x18, 0x06, 0x09, 'A',
                      'B',  'C',  'D',  'E',  0x05, 0x16, 0xAA, 0xFE, 0x10, 0x20,
                      0x09, 0xFF, 0xE0, 0x00, 1,    2,    3,    4,    5,    6};

// Builds 30 bytes: 3 of flags, then a length byte of 0x1A (26) and the 26 bytes it counts, which
// are 5 of header, 16 of UUID and 5 of trailing values. A change to either loop must keep that
// length byte in step.
Bytes BeaconAdv() {
    Bytes adv = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
    for (int i = 0; i < 16; ++i)
        adv.push_back(uint8_t(i * 0x11));
    // Major 1 and minor 2 with the high byte first, then the power as a signed byte: 0xC5 is 197,
    // and 197 - 256 = -59.
    for (uint8_t b : {0x00, 0x01, 0x00, 0x02, 0xC5})
        adv.push_back(b);
    return adv;
}

// Both caption lines end in a line feed, so a view without rows equals its constant and the tests
// can append rows directly.
const std::string kStatsCaptions = "序号\tMAC\tRSSI\t距离\t次数\t首次\t最近一次\t名称\t备注\n";
const std::string kRecordCaptions = "序号\t时间\tMAC\tRSSI\t距离\n";

TEST(DecodeCommand, ExampleReportWithTheDefaultSections) {
    Bytes report = BuildScanReport(kA, -67, kAdv30);
    // Pins the builder's layout before the program is run. The 27 bytes are the text
    // "#|10:AB:4D:FE:CD:6B|-67|30" and a zero byte, where "30" is the advertisement's length in
    // decimal.
    ASSERT_EQ(HexDumpText(report.data(), 27),
              "23 7C 31 30 3A 41 42 3A 34 44 3A 46 45 3A 43 44 "
              "3A 36 42 7C 2D 36 37 7C 33 30 00 ");
    CliRun run = Decode("", Line(report));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Without section options the log and the statistics are printed, but not the records. The
    // distance cells in these tests fit 10^((-50 - RSSI) / 25), rounded to two decimals: -67 gives
    // 10^0.68 = 4.79, -50 gives 1 and -75 gives 10.
    EXPECT_EQ(run.out,
              "== log ==\n"
              "UUID:0x180F \n" +
                  HexDumpText(kAdv30.data(), 30) +
                  "\n"
                  "Service data:  UUID16:0xFEAA DATA:\n"
                  "10 20 \n"
                  "\n\n"
                  " Google Eddystone:\n"
                  "== stats ==\n" +
                  kStatsCaptions +
                  "1\t6B:CD:FE:4D:AB:10\t-67 [-67~-67]\t4.79\t1\t2021-4-9 8:5:3\t"
                  "2021-4-9 8:5:3\tABCDE\t\n");
}

TEST(DecodeCommand, ShowPacketsAndTheBeaconRemark) {
    Bytes report = BuildScanReport(kA, -59, BeaconAdv());
    // A single chosen section is printed without its "== ... ==" heading; the headings appear once
    // two or more sections are printed.
    CliRun run = Decode("--show-packets --log", Line(report));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "ADVLEN:30 \n" + HexDumpText(report.data(), 64) + "\n");
    // The expectation above is built with the same helper that wrote the input, so this literal
    // prefix pins the actual spelling: 11 characters of ADVLEN line and seven bytes of three
    // characters each.
    EXPECT_EQ(run.out.substr(0, 32), "ADVLEN:30 \n23 7C 31 30 3A 41 42 ");

    run = Decode("--stats", Line(report));
    // The name cell is empty, hence the two tabs before the remark. The remark's numbers come from
    // the last five bytes of the advertisement.
    EXPECT_EQ(run.out, kStatsCaptions +
                           "1\t6B:CD:FE:4D:AB:10\t-59 [-59~-59]\t2.29\t1\t2021-4-9 8:5:3\t"
                           "2021-4-9 8:5:3\t\t[IBEACON] UUID:00112233-4455-6677-8899aabbccddeeff "
                           "MAJOR:1 MINOR:2 TX POWER:-59 \n");
}

TEST(DecodeCommand, FilterOptionsAndTheRecordView) {
    // The two advertisers straddle the default floor: kA reports -68 and then -69, kB reports -50
    // and then -90.
    std::string input = Line(BuildScanReport(kA, -68, {})) +
                        Line(BuildScanReport(kA, -69, {}), "@1617955504.007 ") +
                        Line(BuildScanReport(kB, -50, {0x04, 0x09, 'T', 'a', 'g'})) +
                        Line(BuildScanReport(kB, -90, {}));
    // Records are filtered report by report, while a statistics row is judged by its advertiser's
    // latest RSSI. So the -68 and -50 reports keep their record rows although the statistics end
    // up empty. The -68 row also shows that the floor itself passes.
    CliRun run = Decode("--filter --records --stats", input);
    EXPECT_EQ(run.status, 0);
    // The last report leaves both advertisers below the floor of -68.
    EXPECT_EQ(run.out, "== stats ==\n" + kStatsCaptions + "== records ==\n" + kRecordCaptions +
                           "1\t9 Apr 2021 08:05:03 045\t6B:CD:FE:4D:AB:10\t-68\t5.25\n"
                           "2\t9 Apr 2021 08:05:03 045\t11:22:33:44:55:66\t-50\t1\n");
    // The value may begin with a dash and still be taken as the option's value. With the floor at
    // -69, kA's latest report just passes, and its row counts both of its reports.
    run = Decode("--filter --rssi -69 --stats", input);
    EXPECT_EQ(run.out, kStatsCaptions +
                           "1\t6B:CD:FE:4D:AB:10\t-69 [-69~-68]\t5.75\t2\t2021-4-9 8:5:3\t"
                           "2021-4-9 8:5:4\t\t\n");

    // Each advertiser fails a different condition: kA never sent the name Tag, and kB's address
    // contains the excluded 11.
    run = Decode("--filter --rssi=  --times 2 --mac-not 11 --name Tag --stats", input);
    EXPECT_EQ(run.out, kStatsCaptions);
    run = Decode("--filter --rssi '' --name Tag --mac 22:33 --stats", input);
    // The name came with kB's first report and stays in the row although the later report carries
    // none. The address matched on a piece from its middle.
    EXPECT_EQ(run.out, kStatsCaptions +
                           "1\t11:22:33:44:55:66\t-90 [-90~-50]\t39.81\t2\t2021-4-9 8:5:3\t"
                           "2021-4-9 8:5:3\tTag\t\n");
    // No report in this input carries a beacon frame, so this pins that `--ibeacon` leaves the
    // record view as `--filter` alone gives it.
    run = Decode("--filter --ibeacon --records", input);
    EXPECT_EQ(run.out, kRecordCaptions +
                           "1\t9 Apr 2021 08:05:03 045\t6B:CD:FE:4D:AB:10\t-68\t5.25\n"
                           "2\t9 Apr 2021 08:05:03 045\t11:22:33:44:55:66\t-50\t1\n");
}

TEST(DecodeCommand, RegionalSettingsComeFromTheSystemLocale) {
    // A scanner reply, not a scan report: the 1 at index 4 is printed as the version and the 5 at
    // index 8 as the count. It adds log lines but no record row.
    Bytes reply = {0xC1, 0, 0, 0, 1, 0, 0, 0, 5};
    std::string input = Line(BuildScanReport(kA, -67, {})) + Line(reply);
    CliRun run = Decode("--records --log", input, "de_DE.UTF-8");
    // The log shows the nine bytes sent padded with zeros to 64, so the expected dump needs the
    // same padding.
    reply.resize(64, 0);
    EXPECT_EQ(run.out, "== log ==\n" + HexDumpText(reply.data(), 64) +
                           "\n"
                           "读取时间：09.04.21 08:05:03, 版本：1\n"
                           "读取次数:5 \n"
                           "== records ==\n" +
                           kRecordCaptions +
                           "1\t09.04.21 08:05:03 045\t6B:CD:FE:4D:AB:10\t-67\t4,79\n");
}

TEST(DecodeCommand, CellsEscapeBackslashTabLineFeedAndCarriageReturn) {
    // The first 0x09 is the field's length, one type byte plus eight characters; the second is the
    // type that marks a name.
    Bytes name = {0x09, 0x09, 'a', '\t', 'b', '\\', 'c', '\n', 'd', '\r'};
    CliRun run = Decode("--stats", Line(BuildScanReport(kA, -50, name)));
    // Each special character is printed as a backslash and a letter or a second backslash, so the
    // row stays one line of nine cells.
    EXPECT_EQ(run.out, kStatsCaptions +
                           "1\t6B:CD:FE:4D:AB:10\t-50 [-50~-50]\t1\t1\t2021-4-9 8:5:3\t"
                           "2021-4-9 8:5:3\ta\\tb\\\\c\\nd\\r\t\n");
}

TEST(DecodeCommand, MalformedLinesAreReportedAndSkipped) {
    // The comment and the blank line give no message but still count, which makes the first bad
    // line number 3. The fraction ".04" is refused because it has two digits instead of three.
    std::string input =
        "; a capture\n"
        "\n"
        "23 7G\n" +
        Line(BuildScanReport(kA, -50, {})) +
        "@1617955503.04 23\n"
        "@1617955503\n" +
        Line(BuildScanReport(kB, -50, {}), "");
    CliRun run = Decode("--stats", input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "line 3: not a hex byte: \"7G\"\n"
              "line 5: bad clock \"@1617955503.04\" (expected @SECONDS or @SECONDS.mmm)\n"
              "line 6: no report bytes\n");
    // Both good reports were decoded; the second one is stamped with the current time.
    std::istringstream lines(run.out);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line))
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 3u);
    // The prefix covers the number, the 17 characters of the address and both tabs (2 + 17 + 1 =
    // 20). It stops there because the second row's times change with every run.
    EXPECT_EQ(rows[1].substr(0, 20), "1\t6B:CD:FE:4D:AB:10\t");
    EXPECT_EQ(rows[2].substr(0, 20), "2\t11:22:33:44:55:66\t");
}

TEST(DecodeCommand, UsageHelpAndErrors) {
    CliRun help = Decode("--help", "");
    EXPECT_EQ(help.status, 0);
    // `rfind` with position 0 can match only at the very start, so comparing its result with 0 is
    // a prefix test.
    EXPECT_EQ(help.out.rfind("Usage: quorrel-cli decode [options] [FILE]\n", 0), 0u);
    EXPECT_NE(help.out.find("--mac-not TEXT"), std::string::npos);
    EXPECT_NE(help.out.find("--export-records FILE"), std::string::npos);
    EXPECT_EQ(help.err, "");

    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--bogus", "quorrel-cli decode: unknown option --bogus\n"},
        {"--stats --rssi", "quorrel-cli decode: option --rssi needs a value\n"},
        {"a b", "quorrel-cli decode: more than one FILE\n"},
        {"--export-stats", "quorrel-cli decode: option --export-stats needs a value\n"},
    };
    for (const Case& c : cases) {
        CliRun run = Decode(c.args, "");
        // Wrong usage ends with 2 and prints nothing on standard output; a file that cannot be
        // opened, checked below, ends with 1.
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Try 'quorrel-cli decode --help'"), std::string::npos) << c.args;
    }

    CliRun missing = Decode("/nonexistent/capture.txt", "");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("quorrel-cli decode: cannot open /nonexistent/capture.txt", 0), 0u);
}

TEST(DecodeCommand, ReadsAFileArgumentAndPrintsEmptyViewsForNoReports) {
    const std::string path = testing::TempPath("cli_capture.txt");
    std::ofstream(path) << Line(BuildScanReport(kA, -75, {}));
    // The text on standard input is no valid hex and would give status 1 if it were decoded, so
    // status 0 shows that the FILE argument replaced it.
    CliRun run = Decode("--stats '" + path + "'", "this is not read\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kStatsCaptions +
                           "1\t6B:CD:FE:4D:AB:10\t-75 [-75~-75]\t10\t1\t2021-4-9 8:5:3\t"
                           "2021-4-9 8:5:3\t\t\n");

    run = Decode("--stats --records --log", "; nothing\n");
    EXPECT_EQ(run.status, 0);
    // Sections come out in the fixed order log, statistics, records, whatever the order of the
    // options.
    EXPECT_EQ(run.out,
              "== log ==\n== stats ==\n" + kStatsCaptions + "== records ==\n" + kRecordCaptions);
}

// What a spreadsheet reader finds in an exported file, as read_xlsx.py prints it.
std::map<std::string, std::string> ReadBack(const std::string& file) {
    const std::string command =
        std::string("/usr/bin/python3 ") + QUORREL_READ_XLSX_SCRIPT + " '" + file + "'";
    std::map<std::string, std::string> values;
    std::FILE* pipe = popen(command.c_str(), "r");
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        // Splits at the first '=', so a cell's text may itself contain that character.
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_EQ(pclose(pipe), 0) << "reading " << file << " failed";
    return values;
}

// The cells of a printed TSV view, one vector per line.
std::vector<std::vector<std::string>> TsvRows(const std::string& tsv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(tsv);
    for (std::string line; std::getline(lines, line);) {
        rows.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            rows.back().push_back(cell);
        // `getline` yields no final empty cell after a trailing tab: "a\t" gives just "a". Adding
        // it here keeps an empty remark in its column.
        if (!line.empty() && line.back() == '\t')
            rows.back().push_back("");
    }
    return rows;
}

// The sheet holds exactly the printed view: the same texts in the same cells, nothing more,
// in the font the window shows its views in.
void ExpectSheetMirrorsView(const std::string& file, const std::string& tsv) {
    SCOPED_TRACE(file);
    auto sheet = ReadBack(file);
    size_t filled = 0;
    const auto rows = TsvRows(tsv);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            // One letter names the column, which suffices for up to 26 columns; rows are counted
            // from 1, so r = 0 and c = 1 give B1.
            const std::string cell = std::string(1, char('A' + c)) + std::to_string(r + 1);
            const std::string key = "cell." + cell;
            // The key is looked up with `count` first because `sheet[key]` would insert a missing
            // cell and spoil the tally below. The font lookup may insert, as that tally counts
            // only "cell." keys.
            EXPECT_EQ(sheet.count(key) ? sheet[key] : "", rows[r][c]) << cell;
            EXPECT_EQ(sheet["font." + cell], "MS Sans Serif:8:0:0") << cell;
            filled += !rows[r][c].empty();
        }
    }
    size_t cells = 0;
    for (const auto& entry : sheet)
        cells += entry.first.rfind("cell.", 0) == 0;
    // The loop above looks only inside the view; equal totals show that the sheet has no cells
    // outside it.
    EXPECT_EQ(cells, filled);
}

std::string ExportPath(const std::string& name) {
    const std::string path = testing::TempPath(name);
    // Removes what an earlier run left, so that an export that writes nothing cannot pass on an
    // old file.
    std::remove(path.c_str());
    return path;
}

// Must stay below kA, kB and kAdv30: globals of one source file are initialized in the order of
// their definitions, and this one reads those three.
const std::string kExportInput =
    Line(BuildScanReport(kA, -60, kAdv30)) +
    Line(BuildScanReport(kB, -59, BeaconAdv()), "@1617955504.007 ") +
    Line(BuildScanReport(kA, -66, {0x04, 0x09, 'T', 'a', 'g'}), "@1617955505.100 ");

TEST(DecodeCommand, ExportsWriteTheViewsAfterTheInputAndChangeNoOutput) {
    const std::string stats = ExportPath("quorrel_cli_stats.xlsx");
    const std::string records = ExportPath("quorrel_cli_records.xlsx");
    CliRun plain = Decode("--log --stats --records", kExportInput);
    // The two exports use both spellings of an option's value, as a separate argument and after
    // '='.
    CliRun run = Decode(
        "--log --export-stats '" + stats + "' --stats --export-records='" + records + "' --records",
        kExportInput);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, plain.out);

    const size_t statsAt = plain.out.find("== stats ==\n");
    const size_t recordsAt = plain.out.find("== records ==\n");
    // The order of the sections also keeps the length computed below from wrapping around.
    ASSERT_LT(statsAt, recordsAt);
    // 12 is the length of the statistics heading with its line feed; the records heading skipped
    // below takes 14.
    const std::string statsTsv = plain.out.substr(statsAt + 12, recordsAt - statsAt - 12);
    // The captions and two advertisers; the two reports of kA share a row.
    ASSERT_EQ(TsvRows(statsTsv).size(), 3u);
    ExpectSheetMirrorsView(stats, statsTsv);
    ExpectSheetMirrorsView(records, plain.out.substr(recordsAt + 14));
    // The statistics view as the last report left it: the second report of kA counts.
    EXPECT_EQ(ReadBack(stats)["cell.E2"], "2");
    EXPECT_EQ(ReadBack(records)["cell.B4"], "9 Apr 2021 08:05:05 100");

    // No reports: the files still get their header row.
    run = Decode("--export-records '" + records + "'", "");
    // The path still holds the four rows of the run before, so the check below also shows that the
    // old content was replaced.
    EXPECT_EQ(run.status, 0);
    ExpectSheetMirrorsView(records, kRecordCaptions);
}

TEST(DecodeCommand, AnExportThatFailsNamesTheFileAndGivesStatusOne) {
    // A path below a plain file cannot be created, which makes the export fail even for a user
    // with full rights.
    const std::string notAFolder = testing::TempPath("cli_plain_file");
    std::ofstream(notAFolder) << "a file, not a folder\n";
    const std::string good = ExportPath("quorrel_cli_good.xlsx");
    struct Case {
        std::string args;
        std::string failing;  // the file the message names
        std::string written;  // the other export, which still happens
    } cases[] = {
        {"--export-stats '" + notAFolder + "/s.xlsx' --export-records '" + good + "'",
         notAFolder + "/s.xlsx", good},
        {"--export-stats '" + good + "' --export-records /nonexistent/r.xlsx",
         "/nonexistent/r.xlsx", good},
    };
    CliRun plain = Decode("", kExportInput);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Both cases write this same file, so without the removal the second could pass on the
        // file of the first.
        std::remove(good.c_str());
        CliRun run = Decode(c.args, kExportInput);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, plain.out);
        EXPECT_EQ(run.err.rfind("quorrel-cli decode: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.failing), std::string::npos) << run.err;
        // Exactly one line of errors: the failed export is reported once and the other one adds
        // nothing.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(std::ifstream(c.written).good());
    }
}

}  // namespace
}  // namespace quorrel
