// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/history_query.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "store/schema.h"
#include "store/store_items.h"

namespace quorrel {

namespace {

// Reads the history database back as records, minute rows, value rows and events.
// OpenHistoryForReading checks the schema version and hands out the connection that the other
// functions take. Each reader picks an SQL text, binds the period to ?1 and ?2 and the address or
// identity to ?3, then steps through the result by column position, so a SELECT list and its
// reading function must change together. Readers that need later tables or columns check the
// version first and return nothing for an older file.
constexpr int64_t kMinuteUs = 60'000'000;

// time()'s whole seconds, rounding down also before 1970.
int64_t WholeSeconds(int64_t us) {
    // Plain division would round towards zero: -1 microsecond would become second 0, whereas here
    // (1 + 999'999) / 1'000'000 gives 1 and the result is -1. An exact -1'000'000 also stays -1.
    return us >= 0 ? us / 1'000'000 : -((-us + 999'999) / 1'000'000);
}

template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
    // One byte is held back for the terminator, so longer text is cut to N - 1 bytes. The memset
    // below then has at least one byte to clear, and nothing uninitialised stays behind the text.
    size_t kept = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), kept);
    std::memset(field + kept, 0, N - kept);
}

// Bounds on minute starts: a minute overlaps the period when it starts before its end and
// ends after its start.
void BindMinuteBounds(Statement& s, const HistoryPeriod& period) {
    // The queries compare strictly, so a minute that ends exactly at the start is left out. With a
    // start of 90'000'000 the bound is 30'000'000: minute 60'000'000 counts and minute 0 does not.
    s.Bind(1, period.sinceUs ? *period.sinceUs - kMinuteUs : std::numeric_limits<int64_t>::min());
    // Also compared strictly: a minute starting exactly at the end is not counted. An open end
    // becomes the largest value, so the same SQL serves periods with one end missing.
    s.Bind(2, period.untilUs.value_or(std::numeric_limits<int64_t>::max()));
}

// NULL switches the address filter off, because the queries used with it test "?3 IS NULL OR"
// before comparing.
void BindAddress(Statement& s, int index, const std::optional<std::string>& address) {
    if (address)
        s.BindText(index, *address);
    else
        s.BindNull(index);
}

// Columns: address, name, remark, count, lowest, highest, first, last, latest RSSI.
SightingRecord RecordFromRow(const Statement& s) {
    SightingRecord record;
    CopyField(record.mac, s.Text(0));
    CopyField(record.name, s.Text(1));
    // The remark's presence decides the beacon flag: a NULL leaves both fields at their defaults,
    // while an empty but non-NULL remark still sets isBeacon.
    if (!s.IsNull(2)) {
        CopyField(record.remark, s.Text(2));
        record.isBeacon = 1;
    }
    record.count = static_cast<int32_t>(s.Int(3));
    record.minRssi = static_cast<int32_t>(s.Int(4));
    record.maxRssi = static_cast<int32_t>(s.Int(5));
    record.firstSeen = WholeSeconds(s.Int(6));
    record.lastSeen = WholeSeconds(s.Int(7));
    record.lastRssi = static_cast<int32_t>(s.Int(8));
    return record;
}

// Advertisers get their ids in the order the store first took them, which is the order the
// sighting table shows them in, also when two scanners' clocks disagree a little.
const char* const kWholeHistory = R"sql(
SELECT address, name, remark, count, lowest_rssi, highest_rssi, first_seen_us, last_seen_us,
       latest_rssi
FROM advertisers
WHERE ?3 IS NULL OR address = ?3
ORDER BY id)sql";

// The inner query adds up each advertiser's minutes, so an advertiser with no minute in the period
// gets no row. The latest RSSI cannot come from an aggregate like min or max; the subquery takes
// it from the minute row heard last, and must keep the same bounds as the inner query.
const char* const kPeriod = R"sql(
SELECT a.address, a.name, a.remark, p.count, p.lowest, p.highest, p.first_us, p.last_us,
       (SELECT m.latest_rssi FROM rssi_minutes AS m
        WHERE m.advertiser_id = p.advertiser_id AND m.minute_us > ?1 AND m.minute_us < ?2
        ORDER BY m.last_seen_us DESC LIMIT 1)
FROM (SELECT advertiser_id, sum(count) AS count, min(lowest_rssi) AS lowest,
             max(highest_rssi) AS highest, min(first_seen_us) AS first_us,
             max(last_seen_us) AS last_us
      FROM rssi_minutes WHERE minute_us > ?1 AND minute_us < ?2
      GROUP BY advertiser_id) AS p
JOIN advertisers AS a ON a.id = p.advertiser_id
WHERE ?3 IS NULL OR a.address = ?3
ORDER BY p.first_us, a.id)sql";

// Grouping folds several rows of the same minute into one. The sum is returned instead of a mean
// so that it can be added up correctly: 2 reports summing to -120 and 1 of -75 give -195 over 3, a
// mean of -65, where averaging the two means would give -67.5. Minutes without reports have no
// row.
const char* const kMinutes = R"sql(
SELECT m.minute_us, sum(m.count), min(m.lowest_rssi), max(m.highest_rssi), sum(m.rssi_sum)
FROM rssi_minutes AS m JOIN advertisers AS a ON a.id = m.advertiser_id
WHERE a.address = ?3 AND m.minute_us > ?1 AND m.minute_us < ?2
GROUP BY m.minute_us
ORDER BY m.minute_us)sql";

// Nothing is grouped here, unlike in kMinutes: the stored rows come out as they are, and only the
// identity version below merges rows.
const char* const kValueMinutes = R"sql(
SELECT v.minute_us, v.key, v.count, v.lowest, v.highest, v.sum, v.latest
FROM value_minutes AS v JOIN advertisers AS a ON a.id = v.advertiser_id
WHERE a.address = ?3 AND v.minute_us > ?1 AND v.minute_us < ?2
ORDER BY v.minute_us, v.key)sql";

// The same, for the advertisers that a known device's reports came from.
const char* const kWholeHistoryOfIdentity = R"sql(
SELECT address, name, remark, count, lowest_rssi, highest_rssi, first_seen_us, last_seen_us,
       latest_rssi
FROM advertisers
WHERE identity = ?3
ORDER BY id)sql";

// The result still has one record per address, not one for the device. The identity test has no
// NULL escape, so advertisers without an identity never match.
const char* const kPeriodOfIdentity = R"sql(
SELECT a.address, a.name, a.remark, p.count, p.lowest, p.highest, p.first_us, p.last_us,
       (SELECT m.latest_rssi FROM rssi_minutes AS m
        WHERE m.advertiser_id = p.advertiser_id AND m.minute_us > ?1 AND m.minute_us < ?2
        ORDER BY m.last_seen_us DESC LIMIT 1)
FROM (SELECT advertiser_id, sum(count) AS count, min(lowest_rssi) AS lowest,
             max(highest_rssi) AS highest, min(first_seen_us) AS first_us,
             max(last_seen_us) AS last_us
      FROM rssi_minutes WHERE minute_us > ?1 AND minute_us < ?2
      GROUP BY advertiser_id) AS p
JOIN advertisers AS a ON a.id = p.advertiser_id
WHERE a.identity = ?3
ORDER BY p.first_us, a.id)sql";

// Grouping by minute alone merges the device's addresses: two of them heard in the same minute
// give one row.
const char* const kMinutesOfIdentity = R"sql(
SELECT m.minute_us, sum(m.count), min(m.lowest_rssi), max(m.highest_rssi), sum(m.rssi_sum)
FROM rssi_minutes AS m JOIN advertisers AS a ON a.id = m.advertiser_id
WHERE a.identity = ?3 AND m.minute_us > ?1 AND m.minute_us < ?2
GROUP BY m.minute_us
ORDER BY m.minute_us)sql";

// A minute's readings of several addresses are summed here; the latest is that of the row
// heard last, which is why the rows come in that order within their minute and key.
const char* const kValueMinutesOfIdentity = R"sql(
SELECT v.minute_us, v.key, sum(v.count), min(v.lowest), max(v.highest), sum(v.sum),
       (SELECT w.latest FROM value_minutes AS w JOIN advertisers AS b ON b.id = w.advertiser_id
        WHERE b.identity = ?3 AND w.minute_us = v.minute_us AND w.key = v.key
        ORDER BY w.last_seen_us DESC LIMIT 1)
FROM value_minutes AS v JOIN advertisers AS a ON a.id = v.advertiser_id
WHERE a.identity = ?3 AND v.minute_us > ?1 AND v.minute_us < ?2
GROUP BY v.minute_us, v.key
ORDER BY v.minute_us, v.key)sql";

// Read-only, the file is not migrated: older versions lack the columns and tables asked for.
bool Holds(Database& db, int version) {
    return ReadSchemaVersion(db) >= version;
}

// The lowest schema version a file must have before the value, identity and event queries may be
// prepared on it; preparing SQL that names an absent table or column fails in SQLite.
constexpr int kValuesVersion = 2;
constexpr int kIdentityVersion = 3;
constexpr int kEventsVersion = 4;

std::vector<SightingRecord> ReadRecords(Statement s) {
    std::vector<SightingRecord> records;
    while (s.Step())
        records.push_back(RecordFromRow(s));
    return records;
}

// Serves the address and the identity query alike, as both select the same five columns in the
// same order.
std::vector<MinuteRow> ReadMinutes(Statement s) {
    std::vector<MinuteRow> rows;
    while (s.Step()) {
        MinuteRow& row = rows.emplace_back();
        row.minuteUs = s.Int(0);
        row.count = s.Int(1);
        row.lowest = static_cast<int32_t>(s.Int(2));
        row.highest = static_cast<int32_t>(s.Int(3));
        row.rssiSum = s.Int(4);
    }
    return rows;
}

std::vector<ValueMinuteRow> ReadValueMinutes(Statement s) {
    std::vector<ValueMinuteRow> rows;
    while (s.Step()) {
        ValueMinuteRow& row = rows.emplace_back();
        row.minuteUs = s.Int(0);
        row.key = s.Text(1);
        row.count = s.Int(2);
        row.lowest = s.Double(3);
        row.highest = s.Double(4);
        // The query delivers the sum, and the mean is made here: a sum of 86 over 4 readings gives
        // 21.5. A count of zero gives 0 instead of a division by zero.
        row.mean = row.count > 0 ? s.Double(5) / double(row.count) : 0;
        row.latest = s.Double(6);
    }
    return rows;
}

// The statement `sql`, its ?3 being `subject`, over the minutes of `period` unless that is
// null (the whole history's totals have no minute bounds).
Statement Prepared(Database& db, const char* sql, const HistoryPeriod* period,
                   const std::string& subject) {
    Statement s = db.Prepare(sql);
    // Pass null only with SQL that does not use ?1 and ?2. SQLite treats unbound parameters as
    // NULL, and a comparison with NULL lets no row through.
    if (period)
        BindMinuteBounds(s, *period);
    s.BindText(3, subject);
    return s;
}

// Both ends are inclusive, unlike the minute queries. Events with the same time are put in rowid
// order, so their sequence does not vary between reads.
const char* const kEvents = R"sql(
SELECT e.time_us, a.address, e.key, e.type, e.value, e.count
FROM sensor_events AS e JOIN advertisers AS a ON a.id = e.advertiser_id
WHERE e.time_us >= ?1 AND e.time_us <= ?2 AND (?3 IS NULL OR a.address = ?3)
ORDER BY e.time_us, e.rowid)sql";

}  // namespace

Database OpenHistoryForReading(const std::string& path) {
    Database db(path, Database::Mode::kReadOnly);
    // A locked file is retried for up to two seconds before SQLite reports it busy. This is set
    // before the version is read, so that first read waits too.
    sqlite3_busy_timeout(db.get(), 2000);
    int version = ReadSchemaVersion(db);
    if (version == 0)
        throw StoreError(SQLITE_NOTADB, "the file holds no history tables");
    // The queries here know schemas up to kSchemaVersion, so a later one is refused outright
    // instead of being read with SQL that may not fit it.
    if (version > kSchemaVersion)
        throw StoreError(SQLITE_ERROR, "the file was written by a newer version (schema " +
                                           std::to_string(version) + ")");
    return db;
}

std::vector<SightingRecord> ReadPeriodRecords(Database& db, const HistoryPeriod& period,
                                              const std::optional<std::string>& address) {
    // A period with even one end goes to the minute rows; only one with neither end uses the
    // advertisers' running totals, which do not depend on which minute rows still exist.
    Statement s = db.Prepare(period.whole() ? kWholeHistory : kPeriod);
    if (!period.whole())
        BindMinuteBounds(s, period);
    BindAddress(s, 3, address);
    std::vector<SightingRecord> records;
    while (s.Step())
        records.push_back(RecordFromRow(s));
    return records;
}

std::vector<MinuteRow> ReadMinuteRows(Database& db, const std::string& address,
                                      const HistoryPeriod& period) {
    return ReadMinutes(Prepared(db, kMinutes, &period, address));
}

std::vector<ValueMinuteRow> ReadValueMinuteRows(Database& db, const std::string& address,
                                                const HistoryPeriod& period) {
    // A version-1 file simply has no readings.
    if (!Holds(db, kValuesVersion))
        return {};
    return ReadValueMinutes(Prepared(db, kValueMinutes, &period, address));
}

std::vector<SightingRecord> ReadIdentityRecords(Database& db, const HistoryPeriod& period,
                                                const std::string& identity) {
    if (!Holds(db, kIdentityVersion))
        return {};
    if (period.whole())
        return ReadRecords(
            Prepared(db, kWholeHistoryOfIdentity, nullptr, StoredIdentity(identity)));
    return ReadRecords(Prepared(db, kPeriodOfIdentity, &period, StoredIdentity(identity)));
}

std::vector<MinuteRow> ReadIdentityMinuteRows(Database& db, const std::string& identity,
                                              const HistoryPeriod& period) {
    if (!Holds(db, kIdentityVersion))
        return {};
    return ReadMinutes(Prepared(db, kMinutesOfIdentity, &period, StoredIdentity(identity)));
}

std::vector<ValueMinuteRow> ReadIdentityValueMinuteRows(Database& db, const std::string& identity,
                                                        const HistoryPeriod& period) {
    // This check covers the value table as well, since version 3 lies above the version 2 that the
    // readings need.
    if (!Holds(db, kIdentityVersion))
        return {};
    return ReadValueMinutes(
        Prepared(db, kValueMinutesOfIdentity, &period, StoredIdentity(identity)));
}

std::vector<EventRow> ReadEventRows(Database& db, const HistoryPeriod& period,
                                    const std::optional<std::string>& address) {
    std::vector<EventRow> rows;
    if (!Holds(db, kEventsVersion))
        return rows;
    Statement s = db.Prepare(kEvents);
    // The start is bound as given, without the minute subtracted in BindMinuteBounds, because
    // events carry their own times.
    s.Bind(1, period.sinceUs.value_or(std::numeric_limits<int64_t>::min()));
    s.Bind(2, period.untilUs.value_or(std::numeric_limits<int64_t>::max()));
    BindAddress(s, 3, address);
    while (s.Step()) {
        EventRow& row = rows.emplace_back();
        row.timeUs = s.Int(0);
        row.address = s.Text(1);
        row.key = s.Text(2);
        row.type = s.Text(3);
        row.value = s.Double(4);
        row.count = s.Int(5);
    }
    return rows;
}

}  // namespace quorrel
