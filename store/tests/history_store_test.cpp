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
#include "store/testing/heard_script.h"
#include "store/tests/temp_dir.h"

namespace quorrel {
namespace {

constexpr int64_t kMinute = 60'000'000;
constexpr int64_t kT0 = 1'800'000'000'000'000;  // a minute's start, 2027-01-15

using testing::Heard;
using testing::Play;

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

// The readings a sensor's report carried, as the tap hands them over.
StoredValues Readings(int64_t timeUs, const char* address,
                      std::initializer_list<StoredValue> values) {
    StoredValues readings;
    readings.timeUs = timeUs;
    std::snprintf(readings.address, sizeof readings.address, "%s", address);
    for (const StoredValue& value : values)
        readings.values[readings.count++] = value;
    return readings;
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

// Each report followed by a reading, as a sensor's reports come.
void PlayWithReadings(const std::vector<Heard>& script, SightingTable& table, HistoryStore& store) {
    for (const Heard& heard : script) {
        Play({heard}, table, &store);
        store.Submit(Readings(heard.timeUs, heard.address, {{"tempc", 20}}));
        StoredEvents press;
        press.timeUs = heard.timeUs;
        std::snprintf(press.address, sizeof press.address, "%s", heard.address);
        press.events[press.count++] = {"button", "press", 1, 1};
        store.Submit(press);
    }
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
            PlayWithReadings(script, live, store);
            store.Flush();  // commits the old minute, which the next check deletes
            store.Flush();
        } else {
            {
                HistoryStore store(options);
                PlayWithReadings(script, live, store);
            }
            options.retention = std::chrono::hours(1);
            HistoryStore store(options);
        }
        Database db = OpenHistoryForReading(dir.File("h.sqlite"));
        EXPECT_EQ(ReadMinuteRows(db, "AA:AA:AA:AA:AA:AA", {}).size(), 1u);
        EXPECT_EQ(ReadValueMinuteRows(db, "AA:AA:AA:AA:AA:AA", {}).size(), 1u);
        EXPECT_EQ(ReadEventRows(db, {}, std::nullopt).size(), 1u);
        ExpectSameRecords(ReadPeriodRecords(db, {}, std::nullopt), live);
    }
}

TEST(HistoryStore, ReadingsAreSummedByMinuteAndKey) {
    TempDir dir;
    SightingTable live;
    const char* sensor = "6B:CD:FE:4D:AB:10";
    {
        HistoryStore store(OptionsFor(dir.File("h.sqlite")));
        // Readings go with the report before them, as the tap hands them over.
        Play({kScript[0]}, live, &store);
        store.Submit(Readings(kScript[0].timeUs, sensor, {{"tempc", 21.5}, {"hum", 40}}));
        Play({kScript[2]}, live, &store);
        store.Submit(Readings(kScript[2].timeUs, sensor, {{"tempc", 22.5}, {"hum", 44}}));
        store.Flush();  // the next minute's reading in a batch of its own adds to the rows
        Play({kScript[3]}, live, &store);
        store.Submit(Readings(kScript[3].timeUs, sensor, {{"tempc", -3.25}}));
        // Readings of an advertiser the batch holds no report of have no row to go to.
        store.Submit(Readings(kScript[3].timeUs, "00:00:00:00:00:01", {{"tempc", 1}}));
    }
    Database db = OpenHistoryForReading(dir.File("h.sqlite"));
    std::vector<ValueMinuteRow> rows = ReadValueMinuteRows(db, sensor, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].minuteUs, kT0);
    EXPECT_EQ(rows[0].key, "hum");
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_DOUBLE_EQ(rows[0].mean, 42);
    EXPECT_EQ(rows[1].key, "tempc");
    EXPECT_DOUBLE_EQ(rows[1].lowest, 21.5);
    EXPECT_DOUBLE_EQ(rows[1].highest, 22.5);
    EXPECT_DOUBLE_EQ(rows[1].latest, 22.5);
    EXPECT_EQ(rows[2].minuteUs, kT0 + kMinute);
    EXPECT_DOUBLE_EQ(rows[2].latest, -3.25);
    EXPECT_EQ(ReadValueMinuteRows(db, sensor, {kT0 + kMinute + 1, std::nullopt}).size(), 1u);
    EXPECT_TRUE(ReadValueMinuteRows(db, "00:00:00:00:00:01", {}).empty());
}

// A file as the first version of the store wrote it, with one advertiser and its minute.
void WriteVersionOneFile(const std::string& path) {
    Database db(path, Database::Mode::kReadWrite);
    db.Execute(R"sql(
CREATE TABLE schema_version (version INTEGER NOT NULL);
INSERT INTO schema_version (version) VALUES (1);
CREATE TABLE sessions (id INTEGER PRIMARY KEY, started_us INTEGER NOT NULL, ended_us INTEGER,
                       program TEXT NOT NULL);
CREATE TABLE scanners (id INTEGER PRIMARY KEY,
                       session_id INTEGER NOT NULL REFERENCES sessions(id),
                       source_id INTEGER NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL,
                       path TEXT NOT NULL, UNIQUE (session_id, source_id));
CREATE TABLE advertisers (id INTEGER PRIMARY KEY, address TEXT NOT NULL UNIQUE,
                          first_seen_us INTEGER NOT NULL, last_seen_us INTEGER NOT NULL,
                          count INTEGER NOT NULL, latest_rssi INTEGER NOT NULL,
                          lowest_rssi INTEGER NOT NULL, highest_rssi INTEGER NOT NULL,
                          name BLOB, remark TEXT, adv_data BLOB);
CREATE TABLE rssi_minutes (advertiser_id INTEGER NOT NULL REFERENCES advertisers(id),
                           minute_us INTEGER NOT NULL,
                           scanner_id INTEGER NOT NULL REFERENCES scanners(id),
                           count INTEGER NOT NULL, lowest_rssi INTEGER NOT NULL,
                           highest_rssi INTEGER NOT NULL, rssi_sum INTEGER NOT NULL,
                           first_seen_us INTEGER NOT NULL, last_seen_us INTEGER NOT NULL,
                           latest_rssi INTEGER NOT NULL,
                           PRIMARY KEY (advertiser_id, minute_us, scanner_id)) WITHOUT ROWID;
CREATE INDEX rssi_minutes_by_minute ON rssi_minutes (minute_us);
INSERT INTO sessions VALUES (1, 1799999000000000, 1799999100000000, 'quorrel');
INSERT INTO scanners VALUES (1, 1, 0, 'scanner', 'Scanner 1', '/dev/hidraw0');
INSERT INTO advertisers VALUES (1, '6B:CD:FE:4D:AB:10', 1799999940000000, 1799999950000000,
                                4, -61, -70, -50, NULL, NULL, x'020106');
INSERT INTO rssi_minutes VALUES (1, 1799999940000000, 1, 4, -70, -50, -240,
                                 1799999940000000, 1799999950000000, -61);
)sql");
}

TEST(HistoryStore, AVersionOneFileIsMigratedInPlaceAndKeepsItsRows) {
    TempDir dir;
    const std::string path = dir.File("old.sqlite");
    WriteVersionOneFile(path);
    {
        // Read-only, an old file is read as it is: it has no readings yet.
        Database db = OpenHistoryForReading(path);
        EXPECT_EQ(ReadSchemaVersion(db), 1);
        EXPECT_TRUE(ReadValueMinuteRows(db, "6B:CD:FE:4D:AB:10", {}).empty());
    }
    SightingTable live;
    {
        HistoryStore store(OptionsFor(path));
        Play({kScript[0]}, live, &store);
        store.Submit(Readings(kScript[0].timeUs, "6B:CD:FE:4D:AB:10", {{"batt", 87}}));
    }
    Database db = OpenHistoryForReading(path);
    EXPECT_EQ(ReadSchemaVersion(db), kSchemaVersion);
    std::vector<SightingRecord> records = ReadPeriodRecords(db, {}, std::nullopt);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].count, 5);  // the old file's four and the new report
    EXPECT_EQ(records[0].minRssi, -70);
    EXPECT_EQ(ReadMinuteRows(db, "6B:CD:FE:4D:AB:10", {}).size(), 2u);
    std::vector<ValueMinuteRow> values = ReadValueMinuteRows(db, "6B:CD:FE:4D:AB:10", {});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].key, "batt");
    EXPECT_DOUBLE_EQ(values[0].latest, 87);
}

// A file as the second version wrote it: the first version's rows and a minute's reading.
void WriteVersionTwoFile(const std::string& path) {
    WriteVersionOneFile(path);
    Database db(path, Database::Mode::kReadWrite);
    db.Execute(R"sql(
INSERT INTO schema_version (version) VALUES (2);
CREATE TABLE value_minutes (advertiser_id INTEGER NOT NULL REFERENCES advertisers(id),
                            minute_us INTEGER NOT NULL, key TEXT NOT NULL,
                            count INTEGER NOT NULL, lowest REAL NOT NULL, highest REAL NOT NULL,
                            sum REAL NOT NULL, latest REAL NOT NULL, last_seen_us INTEGER NOT NULL,
                            PRIMARY KEY (advertiser_id, minute_us, key)) WITHOUT ROWID;
CREATE INDEX value_minutes_by_minute ON value_minutes (minute_us);
INSERT INTO value_minutes VALUES (1, 1799999940000000, 'tempc', 4, 20, 22, 84, 21,
                                  1799999950000000);
)sql");
}

// The identities join the rows a file already holds: nothing of them is lost, and the older
// rows belong to no identity.
TEST(HistoryStore, AVersionTwoFileKeepsItsRowsAndTakesIdentities) {
    TempDir dir;
    const std::string path = dir.File("old.sqlite");
    WriteVersionTwoFile(path);
    {
        // Read-only, the file is read as it is: it names no identity yet.
        Database db = OpenHistoryForReading(path);
        EXPECT_EQ(ReadSchemaVersion(db), 2);
        EXPECT_TRUE(ReadIdentityRecords(db, {}, "phone").empty());
        EXPECT_TRUE(ReadIdentityMinuteRows(db, "phone", {}).empty());
        EXPECT_EQ(ReadValueMinuteRows(db, "6B:CD:FE:4D:AB:10", {}).size(), 1u);
    }
    SightingTable live;
    {
        HistoryStore store(OptionsFor(path));
        Play({kScript[0]}, live, &store);  // the old advertiser, of no known device
        const size_t row = live.RecordSighting("70:81:94:0D:FB:AA", -40, kT0 / 1'000'000);
        StoredReport phone = MakeStoredReport(live[row], kT0 + 2'000'000, 0, nullptr, 0);
        std::snprintf(phone.identity, sizeof phone.identity, "%s", "phone");
        store.Submit(phone);
    }
    Database db = OpenHistoryForReading(path);
    EXPECT_EQ(ReadSchemaVersion(db), kSchemaVersion);
    std::vector<SightingRecord> records = ReadPeriodRecords(db, {}, std::nullopt);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].count, 5);  // the old file's four and the new report
    EXPECT_EQ(ReadMinuteRows(db, "6B:CD:FE:4D:AB:10", {}).size(), 2u);
    std::vector<ValueMinuteRow> values = ReadValueMinuteRows(db, "6B:CD:FE:4D:AB:10", {});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_DOUBLE_EQ(values[0].mean, 21);
    std::vector<SightingRecord> phone = ReadIdentityRecords(db, {}, "phone");
    ASSERT_EQ(phone.size(), 1u);
    EXPECT_STREQ(phone[0].mac, "70:81:94:0D:FB:AA");
    EXPECT_EQ(QueryNumber(db, "SELECT count(*) FROM advertisers WHERE identity IS NULL"), 1);
}

// A name longer than the history keeps is cut before a character, never inside one, and a
// query by that name finds what was kept.
TEST(HistoryStore, ALongIdentityIsCutBetweenCharacters) {
    const std::string name = std::string(62, 'x') + "\xC3\xA9" + "tail";  // 62 bytes, then "é"
    EXPECT_EQ(StoredIdentity(name), std::string(62, 'x'));
    EXPECT_EQ(StoredIdentity("phone"), "phone");
}

}  // namespace
}  // namespace quorrel
