// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/sightings_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "decode/scan_report_builder.h"
#include "sightings/testing/manual_clock.h"
#include "sightings/view_texts.h"

namespace quorrel {
namespace {

using Bytes = std::vector<uint8_t>;

// Plays the front end for the session. Tests set the public fields as the user's switches, and
// what the session logs or alarms ends up here. ReadFilterTexts returns a reference to the live
// member, so an edit to texts reaches the session at its next read, without a call to the session.
class FakeFrontend : public Frontend {
public:
    bool stop = false;
    bool show = false;
    FilterTexts texts;
    std::vector<std::string> logs;
    // An empty lambda, not an empty std::function: calling an empty one throws
    // std::bad_function_call, and tests that set no hook raise alarms too.
    std::function<void()> onAlarm = [] {};
    int alarms = 0;

    bool StopReceiving() override { return stop; }
    bool ShowPackets() override { return show; }
    const FilterTexts& ReadFilterTexts() override { return texts; }
    void LogText(const std::string& text) override { logs.push_back(text); }
    void RaiseSightingAlarm() override {
        ++alarms;
        onAlarm();
    }
};

const std::array<uint8_t, 6> kA = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};
const std::array<uint8_t, 6> kB = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const char* const kAText = "6B:CD:FE:4D:AB:10";
const char* const kBText = "11:22:33:44:55:66";

// An advertisement of two blocks, each led by a length that does not count itself. The second
// length is 0x1A, 26 bytes: 1 for 0xFF, 4 up to 0x15, 16 of UUID, 4 of major and minor, and 1 of
// power.
Bytes Beacon() {
    Bytes adv = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
    for (int i = 0; i < 16; ++i)
        adv.push_back(uint8_t(i * 0x11));
    // Major 1 and minor 2, high byte first, then the power: 0xC5 is 197, and as a signed byte 197
    // - 256 = -59.
    for (uint8_t b : {0x00, 0x01, 0x00, 0x02, 0xC5})
        adv.push_back(b);
    return adv;
}

// The length 4 covers the type byte 0x09 and the three letters.
const Bytes kNamedTag = {0x04, 0x09, 'T', 'a', 'g'};

// The session is built from the front end and the clock, and members are built in the order they
// are declared, so both must stay above it.
class SessionTest : public ::testing::Test {
protected:
    FakeFrontend frontend;
    ManualClock clock{1617955503045};  // 2021-04-09 08:05:03.045 UTC
    SightingsSession session{frontend, clock};

    // As the report feed takes a report: dropped while receiving is stopped, otherwise decoded
    // once and applied.
    void Feed(const Bytes& report) {
        if (!frontend.stop)
            ApplyDecodedReport(session, DecodedReport(report.data(), report.size()));
    }
    void Scan(const std::array<uint8_t, 6>& address, int rssi, const Bytes& adv = {}) {
        Feed(BuildScanReport(address, rssi, adv));
    }
    // A view row is not a table index: RecordAt turns the one into the other. The row must exist,
    // which is why tests assert the row count first. The first cell counts from 1, hence row + 1.
    std::vector<std::string> StatsRow(size_t row) {
        std::vector<std::string> cells;
        const SightingRecord& record = session.table()[session.statsRows().RecordAt(row)];
        for (size_t column = 0; column < kStatsColumns.size(); ++column) {
            cells.push_back(StatsCellText(record, row + 1, column, session.regional()));
        }
        return cells;
    }
    std::vector<std::string> RecordRow(size_t row) {
        std::vector<std::string> cells;
        for (size_t column = 0; column < kRecordColumns.size(); ++column) {
            cells.push_back(
                RecordCellText(session.records()[row], row + 1, column, session.regional()));
        }
        return cells;
    }
};

// The hook looks into the table while the alarm is being raised, so it sees the state before the
// report is stored: 0 for the unknown address, then 1. Recording first would give 1 and 2.
TEST_F(SessionTest, AlarmForEveryScanReportBeforeItIsRecorded) {
    std::vector<int> countAtAlarm;
    frontend.onAlarm = [&] {
        auto known = session.table().Find(kAText);
        countAtAlarm.push_back(known ? session.table()[*known].count : 0);
    };
    frontend.texts.enabled = true;
    frontend.texts.rssi = "0";  // filters every report out of both views
    Scan(kA, -50);
    Scan(kA, -50);
    Feed({0xC1, 0, 0, 0, 1});  // a reply raises no alarm
    frontend.stop = true;
    Scan(kA, -50);
    EXPECT_EQ(countAtAlarm, (std::vector<int>{0, 1}));
    // The filter governs the views alone: both filtered reports are counted here, while the one
    // sent during the stop is not.
    EXPECT_EQ(session.table()[0].count, 2);
    EXPECT_EQ(session.records().size(), 0u);
    EXPECT_EQ(session.statsRows().size(), 0u);
}

TEST_F(SessionTest, RecordRowsObeyOnlyTheRecordFilter) {
    frontend.texts.enabled = true;
    frontend.texts.rssi = "-68";
    frontend.texts.times = "5";
    frontend.texts.name = "nobody";
    frontend.texts.beaconsOnly = true;
    Scan(kA, -68);
    clock.nowMs += 7;
    // One below the floor of -68, so it gets no record row, yet it counts: the 3 expected for this
    // address is made of -68, -69 and -60.
    Scan(kA, -69);
    Scan(kB, -50);
    // Matches the end of the first address despite the lower case, so the next report of the
    // second address gets no record row.
    frontend.texts.mac = "ab:10";
    Scan(kB, -50);
    Scan(kA, -60);

    EXPECT_EQ(session.table().size(), 2u);
    EXPECT_EQ(session.table()[0].count, 3);
    EXPECT_EQ(session.statsRows().size(), 0u);  // the count floor hides both
    ASSERT_EQ(session.records().size(), 3u);
    EXPECT_EQ(RecordRow(0),
              (std::vector<std::string>{"1", "2021-4-9 8:05:03 045", kAText, "-68", "5.25"}));
    // 045 plus the 7 ms added above gives 052; a row keeps the time of its own report.
    EXPECT_EQ(RecordRow(1),
              (std::vector<std::string>{"2", "2021-4-9 8:05:03 052", kBText, "-50", "1"}));
    EXPECT_EQ(RecordRow(2)[2], kAText);
}

TEST_F(SessionTest, StatsRowsShowTheNameAndRemarkOfTheSameReport) {
    frontend.texts.enabled = true;
    frontend.texts.rssi = "";
    frontend.texts.beaconsOnly = true;
    Scan(kB, -40, kNamedTag);
    // The row must appear with this first report of the address, so the remark has to be stored
    // before the beacons-only filter is applied.
    Scan(kA, -67, Beacon());
    ASSERT_EQ(session.statsRows().size(), 1u);
    EXPECT_EQ(StatsRow(0),
              (std::vector<std::string>{
                  "1", kAText, "-67 [-67~-67]", "4.79", "1", "2021-4-9 8:5:3", "2021-4-9 8:5:3", "",
                  "[IBEACON] UUID:00112233-4455-6677-8899aabbccddeeff MAJOR:1 MINOR:2 "
                  "TX POWER:-59 "}));

    frontend.texts.beaconsOnly = false;
    // The first address has no name and drops out. The second stays by its stored name, although
    // its next report carries none.
    frontend.texts.name = "Tag";
    clock.nowMs += 2000;
    Scan(kB, -70);  // no name this time: the stored one stays
    ASSERT_EQ(session.statsRows().size(), 1u);
    EXPECT_EQ(StatsRow(0),
              (std::vector<std::string>{"1", kBText, "-70 [-70~-40]", "6.31", "2", "2021-4-9 8:5:3",
                                        "2021-4-9 8:5:5", "Tag", ""}));
}

TEST_F(SessionTest, FilterChangesShowAtTheNextScanReportOnly) {
    Scan(kA, -80);
    Scan(kB, -50);
    EXPECT_EQ(session.statsRows().size(), 2u);
    frontend.texts.enabled = true;  // "-68" now applies
    // Not a scan report, so it must not bring the new filter into the view.
    Feed({0xAA});
    EXPECT_EQ(session.statsRows().size(), 2u);
    frontend.stop = true;
    Scan(kB, -50);
    EXPECT_EQ(session.statsRows().size(), 2u);
    frontend.stop = false;
    // A report from one address refreshes the whole view: the row of the other one, at -80, goes
    // although nothing was heard from it.
    Scan(kB, -50);
    ASSERT_EQ(session.statsRows().size(), 1u);
    EXPECT_EQ(StatsRow(0)[1], kBText);
}

TEST_F(SessionTest, ClearStartsAfreshAndLeavesNoRowsPointingIntoTheOldTable) {
    Scan(kA, -50);
    Scan(kB, -50);
    Scan(kB, -50);
    // The stats rows hold indexes into the table, so emptying the table has to empty them too; a
    // row left behind would point past the end.
    session.ClearSightings();
    EXPECT_EQ(session.statsRows().size(), 0u);
    EXPECT_EQ(session.records().size(), 3u);  // the record view has its own clear
    session.ClearRecordRows();
    // The rows are already gone by now, so this also covers clearing an empty view.
    session.ClearStatsRows();

    // One minute on, 8:5:3 becomes 8:6:3. Seeing that as the first time below proves that the
    // record was made anew and not revived.
    clock.nowMs += 60000;
    Scan(kB, -60);
    ASSERT_EQ(session.table().size(), 1u);
    EXPECT_EQ(session.table()[0].count, 1);
    ASSERT_EQ(session.statsRows().size(), 1u);
    EXPECT_EQ(StatsRow(0)[1], kBText);
    EXPECT_EQ(StatsRow(0)[5], "2021-4-9 8:6:3");
    ASSERT_EQ(session.records().size(), 1u);
    EXPECT_EQ(RecordRow(0)[0], "1");
}

// The 3 and the 5, each the last of four bytes, come back as the version and the count, and the
// date takes the order and dots of the pattern set here.
TEST_F(SessionTest, CounterReplyUsesTheClockAndTheRegionalSettings) {
    session.SetRegional(RegionalSettings{"dd.MM.yyyy", "HH:mm:ss", ","});
    Feed({0xC1, 0, 0, 0, 3, 0, 0, 0, 5});
    ASSERT_EQ(frontend.logs.size(), 3u);
    EXPECT_EQ(frontend.logs[1], "读取时间：09.04.2021 08:05:03, 版本：3");
    EXPECT_EQ(frontend.logs[2], "读取次数:5 ");
}

}  // namespace
}  // namespace quorrel
