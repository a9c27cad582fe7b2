// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/history_writer.h"

#include <cstring>
#include <vector>

#include "store/schema.h"

namespace quorrel {

namespace {

// Opens the connection with the settings the writer depends on: the write-ahead log keeps
// every committed transaction through a crash of the program, and synchronous=NORMAL then
// syncs only at checkpoints, which keeps a commit cheap.
Database OpenForWriting(const std::string& path) {
    // The member db_ takes over this connection, so each setting made below must be in place
    // before the constructor prepares anything on it.
    Database db(path, Database::Mode::kReadWrite);
    // A second program briefly holding the write lock is waited for, on this thread only.
    sqlite3_busy_timeout(db.get(), 2000);
    {
        Statement journal = db.Prepare("PRAGMA journal_mode=WAL");
        if (!journal.Step() || journal.Text(0) != "wal")
            throw StoreError(SQLITE_BUSY, "could not switch to the write-ahead log");
    }  // finished before the migration, whose commit needs no statement running
    // Unlike the WAL mode, which the file itself remembers, this setting belongs to the connection
    // and must be made again on each open.
    db.Execute("PRAGMA synchronous=NORMAL");
    MigrateSchema(db);
    return db;
}

// The conflict branch updates instead of doing nothing because RETURNING gives no row for a
// skipped insert, and WriteSource needs the id either way. The session is part of the key, so
// source 0 of two sessions has two rows.
const char* const kUpsertScanner = R"sql(
INSERT INTO scanners (session_id, source_id, kind, name, path) VALUES (?1, ?2, ?3, ?4, ?5)
ON CONFLICT (session_id, source_id) DO UPDATE
    SET kind = excluded.kind, name = excluded.name, path = excluded.path
RETURNING id)sql";

// A name, remark or identity that this batch does not know (NULL) leaves the stored one as it
// is.
const char* const kUpsertAdvertiser = R"sql(
INSERT INTO advertisers (address, first_seen_us, last_seen_us, count, latest_rssi,
                         lowest_rssi, highest_rssi, name, remark, adv_data, identity)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)
ON CONFLICT (address) DO UPDATE SET
    first_seen_us = min(first_seen_us, excluded.first_seen_us),
    last_seen_us = excluded.last_seen_us,
    count = count + excluded.count,
    latest_rssi = excluded.latest_rssi,
    lowest_rssi = min(lowest_rssi, excluded.lowest_rssi),
    highest_rssi = max(highest_rssi, excluded.highest_rssi),
    name = coalesce(excluded.name, name),
    remark = coalesce(excluded.remark, remark),
    adv_data = excluded.adv_data,
    identity = coalesce(excluded.identity, identity)
RETURNING id)sql";

// A minute is often spread over several commits, so a conflict merges two partial sums. A stored
// count of 3 with rssi_sum -180 and a batch row of 2 with -130 give 5 and -310, a mean of -62.
// Unqualified column names mean the stored row, excluded the new one. The latest value is simply
// replaced, which relies on batches being written in the order they were filled.
const char* const kUpsertMinute = R"sql(
INSERT INTO rssi_minutes (advertiser_id, minute_us, scanner_id, count, lowest_rssi,
                          highest_rssi, rssi_sum, first_seen_us, last_seen_us, latest_rssi)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)
ON CONFLICT (advertiser_id, minute_us, scanner_id) DO UPDATE SET
    count = count + excluded.count,
    lowest_rssi = min(lowest_rssi, excluded.lowest_rssi),
    highest_rssi = max(highest_rssi, excluded.highest_rssi),
    rssi_sum = rssi_sum + excluded.rssi_sum,
    first_seen_us = min(first_seen_us, excluded.first_seen_us),
    last_seen_us = max(last_seen_us, excluded.last_seen_us),
    latest_rssi = excluded.latest_rssi)sql";

// Merges like the RSSI minutes, but the key has no scanner: readings of one advertiser, minute and
// key share a row whichever source heard them.
const char* const kUpsertValueMinute = R"sql(
INSERT INTO value_minutes (advertiser_id, minute_us, key, count, lowest, highest, sum, latest,
                           last_seen_us)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)
ON CONFLICT (advertiser_id, minute_us, key) DO UPDATE SET
    count = count + excluded.count,
    lowest = min(lowest, excluded.lowest),
    highest = max(highest, excluded.highest),
    sum = sum + excluded.sum,
    latest = excluded.latest,
    last_seen_us = max(last_seen_us, excluded.last_seen_us))sql";

// There is no conflict clause, as the table has no unique key: an event written twice would be
// stored twice.
const char* const kInsertEvent = R"sql(
INSERT INTO sensor_events (advertiser_id, time_us, key, type, value, count)
VALUES (?1, ?2, ?3, ?4, ?5, ?6))sql";

// Rolls back unless committed, so that an error leaves no half-written batch behind.
class Transaction {
public:
    // IMMEDIATE takes the write lock here, so waiting for another writer happens before the first
    // row and not halfway through the batch. If this throws, the object was never constructed and
    // its destructor issues no rollback.
    explicit Transaction(Database& db) : db_(db) { db_.Execute("BEGIN IMMEDIATE"); }
    // Calls SQLite directly and ignores the result, because this runs while an exception unwinds
    // and a second one thrown here would end the program.
    ~Transaction() {
        if (!committed_)
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        // The flag is set only once COMMIT has returned, so a commit that throws is still rolled
        // back.
        db_.Execute("COMMIT");
        committed_ = true;
    }

private:
    Database& db_;
    bool committed_ = false;
};

// Runs outside any Transaction, so the session row is stored even if no batch follows. ended_us
// stays NULL until EndSession fills it; a program that dies earlier leaves it so.
int64_t StartSession(Database& db, const std::string& program, int64_t nowUs) {
    Statement insert = db.Prepare("INSERT INTO sessions (started_us, program) VALUES (?1, ?2)");
    insert.Bind(1, nowUs).BindText(2, program).Run();
    return db.LastInsertId();
}

}  // namespace

// Members are initialized in the order of their declaration: the migration inside OpenForWriting
// must have created the tables before the statements naming them can be prepared.
HistoryWriter::HistoryWriter(const std::string& path, const std::string& program, int64_t nowUs)
    : db_(OpenForWriting(path)),
      sessionId_(StartSession(db_, program, nowUs)),
      upsertScanner_(db_.Prepare(kUpsertScanner)),
      upsertAdvertiser_(db_.Prepare(kUpsertAdvertiser)),
      upsertMinute_(db_.Prepare(kUpsertMinute)),
      upsertValueMinute_(db_.Prepare(kUpsertValueMinute)),
      insertEvent_(db_.Prepare(kInsertEvent)) {}

void HistoryWriter::Write(const ReportBatch& batch) {
    // Declared before any write, so that an exception from any step below unwinds through it and
    // undoes the rows already written.
    Transaction transaction(db_);
    for (const StoredSource& source : batch.sources())
        WriteSource(source);
    // Runs parallel to batch.advertisers(): a minute whose advertiser is 2 gets the row id at
    // position 2. All advertisers are therefore written before the rows that refer to them.
    std::vector<int64_t> advertiserIds;
    advertiserIds.reserve(batch.advertisers().size());
    for (const AdvertiserSums& sums : batch.advertisers())
        advertiserIds.push_back(WriteAdvertiser(sums));
    for (const MinuteSums& minute : batch.minutes())
        WriteMinute(minute, advertiserIds[minute.advertiser]);
    for (const ValueMinuteSums& values : batch.valueMinutes())
        WriteValueMinute(values, advertiserIds[values.advertiser]);
    for (const EventRowSums& event : batch.events())
        WriteEvent(event, advertiserIds[event.advertiser]);
    transaction.Commit();
}

void HistoryWriter::WriteSource(const StoredSource& source) {
    upsertScanner_.Bind(1, sessionId_).Bind(2, source.id).BindText(3, source.kind);
    upsertScanner_.BindText(4, source.name).BindText(5, source.path);
    upsertScanner_.Step();
    // An upsert keeps the id of an existing row, so a source first stored as "unknown" gets its
    // description later without losing the minutes already filed under it.
    scannerIds_[source.id] = upsertScanner_.Int(0);
    upsertScanner_.Reset();
}

// The map outlives the batch, so a source already written needs no further query. May write a
// scanner row, and so belongs inside the batch's transaction.
int64_t HistoryWriter::ScannerId(uint32_t sourceId) {
    auto known = scannerIds_.find(sourceId);
    if (known != scannerIds_.end())
        return known->second;
    // A source whose description never came (it was dropped with a full queue) still gets
    // a row, so that its reports are kept.
    WriteSource(StoredSource{sourceId, "unknown", "", ""});
    return scannerIds_[sourceId];
}

int64_t HistoryWriter::WriteAdvertiser(const AdvertiserSums& sums) {
    const StoredReport& latest = sums.latest;
    Statement& s = upsertAdvertiser_;
    // The text fields are fixed arrays that may be filled to the end without a terminator; strnlen
    // stops at the array's size.
    s.BindText(1, std::string_view(latest.address, strnlen(latest.address, sizeof latest.address)));
    s.Bind(2, sums.firstUs).Bind(3, latest.timeUs).Bind(4, sums.count).Bind(5, latest.rssi);
    s.Bind(6, sums.lowest).Bind(7, sums.highest);
    s.BindBlob(8, latest.name, strnlen(latest.name, sizeof latest.name), true);
    if (latest.isBeacon)
        s.BindText(9,
                   std::string_view(latest.remark, strnlen(latest.remark, sizeof latest.remark)));
    s.BindBlob(10, latest.advData, latest.advSize);
    // Parameter 11 is left out when there is no identity, as 9 is for a non-beacon; NULL then lets
    // coalesce keep the stored text.
    if (latest.identity[0])
        s.BindText(11, std::string_view(latest.identity,
                                        strnlen(latest.identity, sizeof latest.identity)));
    s.Step();
    // The returned id must be read before Reset discards the row. Parameters 9 and 11 must be NULL
    // again for the next advertiser, so Reset has to drop the bindings too, which sqlite3_reset
    // alone does not do.
    int64_t id = s.Int(0);
    s.Reset();
    return id;
}

// ScannerId may run upsertScanner_ while this statement is half bound; that works because the two
// are separate statements.
void HistoryWriter::WriteMinute(const MinuteSums& minute, int64_t advertiserId) {
    Statement& s = upsertMinute_;
    s.Bind(1, advertiserId).Bind(2, minute.minuteUs).Bind(3, ScannerId(minute.sourceId));
    s.Bind(4, minute.count).Bind(5, minute.lowest).Bind(6, minute.highest);
    s.Bind(7, minute.rssiSum).Bind(8, minute.firstUs).Bind(9, minute.lastUs);
    s.Bind(10, minute.latest);
    s.Run();
}

// The key is stored as text, so two batch rows whose key pointers differ but whose texts match
// merge in the table.
void HistoryWriter::WriteValueMinute(const ValueMinuteSums& values, int64_t advertiserId) {
    Statement& s = upsertValueMinute_;
    s.Bind(1, advertiserId).Bind(2, values.minuteUs).BindText(3, values.key);
    s.Bind(4, values.count).BindDouble(5, values.lowest).BindDouble(6, values.highest);
    s.BindDouble(7, values.sum).BindDouble(8, values.latest).Bind(9, values.lastUs);
    s.Run();
}

void HistoryWriter::WriteEvent(const EventRowSums& event, int64_t advertiserId) {
    Statement& s = insertEvent_;
    s.Bind(1, advertiserId).Bind(2, event.timeUs).BindText(3, event.event.key);
    s.BindText(4, event.event.type).BindDouble(5, event.event.value).Bind(6, event.event.count);
    s.Run();
}

// Minutes are compared by their start, events by their own time. With a limit of 120'000'000, the
// minute starting at 60'000'000 goes, and so do events up to 119'999'999. Advertiser, scanner and
// session rows stay.
int64_t HistoryWriter::DeleteMinutesBefore(int64_t limitUs) {
    // The readings and the events are kept exactly as long as the RSSI of the same minutes.
    Statement removeEvents = db_.Prepare("DELETE FROM sensor_events WHERE time_us < ?1");
    removeEvents.Bind(1, limitUs).Run();
    Statement removeValues = db_.Prepare("DELETE FROM value_minutes WHERE minute_us < ?1");
    removeValues.Bind(1, limitUs).Run();
    Statement remove = db_.Prepare("DELETE FROM rssi_minutes WHERE minute_us < ?1");
    remove.Bind(1, limitUs).Run();
    // SQLite reports the changes of the latest statement only, so this counts the rssi_minutes
    // rows and depends on that delete running last.
    return sqlite3_changes64(db_.get());
}

// Touches only this writer's own session and commits by itself, so it is called between batches,
// after the last one.
void HistoryWriter::EndSession(int64_t nowUs) {
    Statement update = db_.Prepare("UPDATE sessions SET ended_us = ?1 WHERE id = ?2");
    update.Bind(1, nowUs).Bind(2, sessionId_).Run();
}

}  // namespace quorrel
