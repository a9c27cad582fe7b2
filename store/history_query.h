// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the history back: the statistics view of a period, and one advertiser's (or one
// known device's) RSSI and readings minute by minute. Opens its own read-only connection, which the
// writer's write-ahead log allows beside a running store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sightings/sighting_record.h"
#include "store/sqlite_handles.h"

namespace quorrel {

// Unix microseconds. A period is resolved to whole minutes: every minute that overlaps it
// counts in full. Neither end given: the advertisers' totals over the whole history,
// including minutes that retention has deleted since.
struct HistoryPeriod {
    std::optional<int64_t> sinceUs;
    std::optional<int64_t> untilUs;
    bool whole() const { return !sinceUs && !untilUs; }
};

struct MinuteRow {
    int64_t minuteUs = 0;
    int64_t count = 0;
    int32_t lowest = 0;
    int32_t highest = 0;
    int64_t rssiSum = 0;
};

// One value key of one advertiser in one minute.
struct ValueMinuteRow {
    int64_t minuteUs = 0;
    std::string key;
    int64_t count = 0;
    double lowest = 0;
    double highest = 0;
    double mean = 0;
    double latest = 0;
};

// One event of a sensor, as it came.
struct EventRow {
    int64_t timeUs = 0;
    std::string address;
    std::string key;   // "button", "push_ct", ...
    std::string type;  // "press", "double_press", "entry", ...
    double value = 0;
    int64_t count = 0;
};

// Throws StoreError when the file is missing, locked, damaged or not a history database.
Database OpenHistoryForReading(const std::string& path);

// The advertisers heard in the period (only `address`, when given) as the sighting table
// would hold them, in the order of their first report (for the whole history, the order
// they were first stored in): times in the records are seconds.
std::vector<SightingRecord> ReadPeriodRecords(Database& db, const HistoryPeriod& period,
                                              const std::optional<std::string>& address);

// The minutes of one advertiser in the period, all scanners together, oldest first.
std::vector<MinuteRow> ReadMinuteRows(Database& db, const std::string& address,
                                      const HistoryPeriod& period);

// The readings of one advertiser in the period, by minute and then key, oldest first. A
// file written before readings were kept has none.
std::vector<ValueMinuteRow> ReadValueMinuteRows(Database& db, const std::string& address,
                                                const HistoryPeriod& period);

// The same three for a known device (the name of its section in the devices file): the
// records of every address its reports came from, and its minutes and readings summed over
// those addresses. A file written before identities were kept has none.
std::vector<SightingRecord> ReadIdentityRecords(Database& db, const HistoryPeriod& period,
                                                const std::string& identity);
std::vector<MinuteRow> ReadIdentityMinuteRows(Database& db, const std::string& identity,
                                              const HistoryPeriod& period);
std::vector<ValueMinuteRow> ReadIdentityValueMinuteRows(Database& db, const std::string& identity,
                                                        const HistoryPeriod& period);

// The events in the period (of `address` only, when given), oldest first; the period's ends
// are exact here, not whole minutes. A file written before events were kept has none.
std::vector<EventRow> ReadEventRows(Database& db, const HistoryPeriod& period,
                                    const std::optional<std::string>& address);

}  // namespace quorrel
