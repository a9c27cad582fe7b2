// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/schema.h"

#include <string>

namespace quorrel {

namespace {

// Migration n turns a file of version n - 1 into version n. Times are Unix microseconds
// (UTC); addresses are the sighting table's key texts, whatever odd form they take.
const char* const kMigrations[] = {
    // 1: the first version.
    R"sql(
CREATE TABLE sessions (
    id INTEGER PRIMARY KEY,
    started_us INTEGER NOT NULL,
    ended_us INTEGER,
    program TEXT NOT NULL
);
CREATE TABLE scanners (
    id INTEGER PRIMARY KEY,
    session_id INTEGER NOT NULL REFERENCES sessions(id),
    source_id INTEGER NOT NULL,
    kind TEXT NOT NULL,
    name TEXT NOT NULL,
    path TEXT NOT NULL,
    UNIQUE (session_id, source_id)
);
CREATE TABLE advertisers (
    id INTEGER PRIMARY KEY,
    address TEXT NOT NULL UNIQUE,
    first_seen_us INTEGER NOT NULL,
    last_seen_us INTEGER NOT NULL,
    count INTEGER NOT NULL,
    latest_rssi INTEGER NOT NULL,
    lowest_rssi INTEGER NOT NULL,
    highest_rssi INTEGER NOT NULL,
    name BLOB,
    remark TEXT,
    adv_data BLOB
);
CREATE TABLE rssi_minutes (
    advertiser_id INTEGER NOT NULL REFERENCES advertisers(id),
    minute_us INTEGER NOT NULL,
    scanner_id INTEGER NOT NULL REFERENCES scanners(id),
    count INTEGER NOT NULL,
    lowest_rssi INTEGER NOT NULL,
    highest_rssi INTEGER NOT NULL,
    rssi_sum INTEGER NOT NULL,
    first_seen_us INTEGER NOT NULL,
    last_seen_us INTEGER NOT NULL,
    latest_rssi INTEGER NOT NULL,
    PRIMARY KEY (advertiser_id, minute_us, scanner_id)
) WITHOUT ROWID;
CREATE INDEX rssi_minutes_by_minute ON rssi_minutes (minute_us);
)sql",
    // 2: sensors' readings by the minute, one row per advertiser, minute and value key.
    R"sql(
CREATE TABLE value_minutes (
    advertiser_id INTEGER NOT NULL REFERENCES advertisers(id),
    minute_us INTEGER NOT NULL,
    key TEXT NOT NULL,
    count INTEGER NOT NULL,
    lowest REAL NOT NULL,
    highest REAL NOT NULL,
    sum REAL NOT NULL,
    latest REAL NOT NULL,
    last_seen_us INTEGER NOT NULL,
    PRIMARY KEY (advertiser_id, minute_us, key)
) WITHOUT ROWID;
CREATE INDEX value_minutes_by_minute ON value_minutes (minute_us);
)sql",
    // 3: the known device an advertiser's reports came from, so that a phone's rotating
    // addresses read back as one identity. Older rows have none.
    R"sql(
ALTER TABLE advertisers ADD COLUMN identity TEXT;
CREATE INDEX advertisers_by_identity ON advertisers (identity) WHERE identity IS NOT NULL;
)sql",
    // 4: sensors' events (button presses, counters that moved), one row each.
    R"sql(
CREATE TABLE sensor_events (
    advertiser_id INTEGER NOT NULL REFERENCES advertisers(id),
    time_us INTEGER NOT NULL,
    key TEXT NOT NULL,
    type TEXT NOT NULL,
    value REAL NOT NULL,
    count INTEGER NOT NULL
);
CREATE INDEX sensor_events_by_advertiser ON sensor_events (advertiser_id, time_us);
CREATE INDEX sensor_events_by_time ON sensor_events (time_us);
)sql",
};

constexpr int kMigrationCount = sizeof kMigrations / sizeof kMigrations[0];
static_assert(kMigrationCount == kSchemaVersion, "one migration per version");

}  // namespace

int ReadSchemaVersion(Database& db) {
    Statement exists = db.Prepare(
        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'schema_version'");
    exists.Step();
    if (exists.Int(0) == 0)
        return 0;
    Statement version = db.Prepare("SELECT max(version) FROM schema_version");
    return version.Step() ? static_cast<int>(version.Int(0)) : 0;
}

void MigrateSchema(Database& db) {
    db.Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // The version is read inside the write transaction, so that two programs opening a new
    // file at once do not both run the same migration.
    db.Execute("BEGIN IMMEDIATE");
    try {
        int version = ReadSchemaVersion(db);
        if (version > kSchemaVersion)
            throw StoreError(SQLITE_ERROR, "the file was written by a newer version (schema " +
                                               std::to_string(version) + ")");
        for (; version < kSchemaVersion; ++version) {
            db.Execute(kMigrations[version]);
            db.Execute(("INSERT INTO schema_version (version) VALUES (" +
                        std::to_string(version + 1) + ")")
                           .c_str());
        }
        db.Execute("COMMIT");
    } catch (...) {
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace quorrel
