// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/history_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decode/wall_clock.h"
#include "sightings/sighting_table.h"
#include "store/history_query.h"
#include "store/schema.h"
#include "store/tests/temp_dir.h"

namespace quorrel {
namespace {

constexpr int64_t kMinute = 60'000'000;
constexpr int64_t kT0 = 1'800'000'000'000'000;  // a minute's start, 2027-01-15

// One scripted report: when, from which source, who, how strong, and what the decoder
// learned from it (a name, a beacon remark).
struct Heard {
    int64_t timeUs;
    uint32_t source;
    const char* address;
    int32_t rssi;
    const char* name = nullptr;
    const char* remark = nullptr;
};

const std::vector<Heard> kScript = {
    {kT0 + 1'000'000, 0, "6B:CD:FE:4D:AB:10", -60},
    {kT0 + 2'000'000, 1, "11:22:33:44:55:66", -45, "tag"},
    {kT0 + 3'500'000, 0, "6B:CD:FE:4D:AB:10", -72},
    {kT0 + 61'000'000, 1, "6B:CD:FE:4D:AB:10", -55, nullptr, "iBeacon UUID=0102"},
    // An odd address field, kept as the table keys it.
    {kT0 + 62'000'000, 0, "6B:CD|junk\t", -90},
    {kT0 + 3 * kMinute + 5, 0, "11:22:33:44:55:66", -50, "tag-2"},
    {kT0 + 3 * kMinute + 9, 1, "6B:CD:FE:4D:AB:10", -58},
};

int64_t Seconds(int64_t us) {
    return us / 1'000'000;
}

// Feeds the script to a live table and, with the record as the table left it, to the store.
void Play(const std::vector<Heard>& script, SightingTable& table, HistoryStore* store) {
    for (const Heard& heard : script) {
        size_t index = table.RecordSighting(heard.address, heard.rssi, Seconds(heard.timeUs));
        if (heard.name)
            table.SetSightingName(heard.address, heard.name);
        if (heard.remark)
            table.SetSightingRemark(heard.address, heard.remark);
        if (!store)
            continue;
        const uint8_t adv[] = {2, 1, 6};
        store->Submit(MakeStoredReport(table[index], heard.timeUs, heard.source, adv, sizeof adv));
    }
}

void ExpectSameRecords(const std::vector<SightingRecord>& stored, const SightingTable& live) {
    ASSERT_EQ(stored.size(), live.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const SightingRecord& s = stored[i];
        const SightingRecord& l = live[i];
        EXPECT_STREQ(s.mac, l.mac);
        EXPECT_EQ(s.lastRssi, l.lastRssi);
        EXPECT_EQ(s.minRssi, l.minRssi);
        EXPECT_EQ(s.maxRssi, l.maxRssi);
        EXPECT_EQ(s.count, l.count);
        EXPECT_EQ(s.firstSeen, l.firstSeen);
        EXPECT_EQ(s.lastSeen, l.lastSeen);
        EXPECT_EQ(s.isBeacon, l.isBeacon);
        EXPECT_STREQ(s.name, l.name);
        EXPECT_STREQ(s.remark, l.remark);
    }
}

HistoryOptions OptionsFor(const std::string& path, std::vector<std::string>* messages = nullptr) {
    HistoryOptions options;
    options.path = path;
    // Scripted times lie in the future; a retention longer than that keeps them.
    options.retention = std::chrono::hours(24 * 365 * 100);
    if (messages)
        options.onError = [messages](const std::string& message) { messages->push_back(message); };
    return options;
}

int64_t QueryNumber(Database& db, const char* sql) {
    Statement s = db.Prepare(sql);
    s.Step();
    return s.Int(0);
}

TEST(HistoryStore, StoredHistoryReadsBackAsTheLiveTable) {
    TempDir dir;
    SightingTable live;
    std::vector<std::string> messages;
    {
        HistoryStore store(OptionsFor(dir.File("h.sqlite"), &messages));
        store.Submit(StoredSource{0, "scanner", "Scanner 1", "/dev/hidraw0"});
        store.Submit(StoredSource{1, "replay", "day.pcapng", "/tmp/day.pcapng"});
        Play(kScript, live, &store);
        store.Flush();
        EXPECT_EQ(store.committed(), kScript.size());
        EXPECT_EQ(store.dropped(), 0u);
    }
    EXPECT_TRUE(messages.empty()) << messages.front();

    Database db = OpenHistoryForReading(dir.File("h.sqlite"));
    ExpectSameRecords(ReadPeriodRecords(db, {}, std::nullopt), live);
    // A period around everything reads the minute rows and must agree with the totals.
    ExpectSameRecords(ReadPeriodRecords(db, {kT0 - kMinute, kT0 + 10 * kMinute}, std::nullopt),
                      live);
    EXPECT_EQ(QueryNumber(db, "SELECT count(*) FROM scanners"), 2);
    EXPECT_EQ(QueryNumber(db, "SELECT count(*) FROM sessions WHERE ended_us IS NOT NULL"), 1);
    EXPECT_EQ(QueryNumber(db, "SELECT count(*) FROM advertisers WHERE adv_data = x'020106'"), 3);
}

TEST(HistoryStore, PeriodCountsTheMinutesThatOverlapIt) {
    TempDir dir;
    SightingTable everything;
    {
        HistoryStore store(OptionsFor(dir.File("h.sqlite")));
        Play(kScript, everything, &store);
    }
    // From the middle of the second minute on: the second and the fourth minute count in
    // full; names and remarks are the latest ones, whatever the period.
    std::vector<Heard> inPeriod(kScript.begin() + 3, kScript.end());
    SightingTable expected;
    Play(inPeriod, expected, nullptr);
    expected.SetSightingName("11:22:33:44:55:66", "tag-2");
    Database db = OpenHistoryForReading(dir.File("h.sqlite"));
    HistoryPeriod period{kT0 + kMinute + 30'000'000, std::nullopt};
    ExpectSameRecords(ReadPeriodRecords(db, period, std::nullopt), expected);

    std::vector<SightingRecord> one = ReadPeriodRecords(db, period, "11:22:33:44:55:66");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].count, 1);
    EXPECT_TRUE(ReadPeriodRecords(db, {kT0 - 5 * kMinute, kT0}, std::nullopt).empty());
}

TEST(HistoryStore, MinuteRowsSumEveryScanner) {
    TempDir dir;
    SightingTable live;
    {
        HistoryStore store(OptionsFor(dir.File("h.sqlite")));
        Play(kScript, live, &store);
    }
    Database db = OpenHistoryForReading(dir.File("h.sqlite"));
    std::vector<MinuteRow> rows = ReadMinuteRows(db, "6B:CD:FE:4D:AB:10", {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].minuteUs, kT0);
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_EQ(rows[0].lowest, -72);
    EXPECT_EQ(rows[0].highest, -60);
    EXPECT_EQ(rows[0].rssiSum, -132);
    EXPECT_EQ(rows[1].minuteUs, kT0 + kMinute);
    EXPECT_EQ(rows[2].minuteUs, kT0 + 3 * kMinute);
    EXPECT_EQ(ReadMinuteRows(db, "6B:CD:FE:4D:AB:10", {kT0 + 2 * kMinute, std::nullopt}).size(),
              1u);
    EXPECT_TRUE(ReadMinuteRows(db, "no such address", {}).empty());
}

TEST(HistoryStore, ASecondSessionAddsToTheSameRows) {
    TempDir dir;
    SightingTable live;
    for (int session = 0; session < 2; ++session) {
        HistoryStore store(OptionsFor(dir.File("h.sqlite")));
        store.Submit(StoredSource{0, "scanner", "Scanner 1", "/dev/hidraw0"});
        Play(kScript, live, &store);
    }
    Database db = OpenHistoryForReading(dir.File("h.sqlite"));
    ExpectSameRecords(ReadPeriodRecords(db, {}, std::nullopt), live);
    EXPECT_EQ(QueryNumber(db, "SELECT count(*) FROM sessions"), 2);
    // Source 1 never described itself: its reports are kept under a scanner of its own.
    EXPECT_EQ(QueryNumber(db, "SELECT count(*) FROM scanners WHERE kind = 'unknown'"), 2);
    EXPECT_EQ(ReadSchemaVersion(db), kSchemaVersion);
}

TEST(HistoryStore, MinutesBeyondTheRetentionAreDeletedAndTotalsKept) {
    int64_t now = NowUs();
    std::vector<Heard> script = {
        {now - 3 * 3'600'000'000LL, 0, "AA:AA:AA:AA:AA:AA", -40},
        {now - 2'000'000, 0, "AA:AA:AA:AA:AA:AA", -50},
    };
    for (bool onTheTimer : {false, true}) {
        SCOPED_TRACE(onTheTimer ? "on the timer" : "when the file is opened");
        TempDir dir;
        SightingTable live;
        HistoryOptions options = OptionsFor(dir.File("h.sqlite"));
        if (onTheTimer) {
            options.retention = std::chrono::hours(1);
            options.retentionCheck = std::chrono::seconds(0);  // after every commit
            HistoryStore store(options);
            Play(script, live, &store);
            store.Flush();  // commits the old minute, which the next check deletes
            store.Flush();
        } else {
            {
                HistoryStore store(options);
                Play(script, live, &store);
            }
            options.retention = std::chrono::hours(1);
            HistoryStore store(options);
        }
        Database db = OpenHistoryForReading(dir.File("h.sqlite"));
        EXPECT_EQ(ReadMinuteRows(db, "AA:AA:AA:AA:AA:AA", {}).size(), 1u);
        ExpectSameRecords(ReadPeriodRecords(db, {}, std::nullopt), live);
    }
}

}  // namespace
}  // namespace quorrel
