// SPDX-License-Identifier: GPL-3.0-or-later
// The history database's one connection for writing: opens and migrates the file, starts a
// session, and writes a batch of summed reports in one transaction. Used by one thread only
// (the store's own), which nothing else ever makes wait on the disk.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "store/report_batch.h"
#include "store/sqlite_handles.h"

namespace quorrel {

class HistoryWriter {
public:
    // Opens or creates `path`, brings its tables up to date and records a new session of
    // `program` started at `nowUs`. Throws StoreError when the file cannot be used.
    HistoryWriter(const std::string& path, const std::string& program, int64_t nowUs);

    // Adds the batch to the stored rows in one transaction; on an error nothing of the batch
    // is kept and StoreError is thrown.
    void Write(const ReportBatch& batch);

    // Deletes the minute rows (RSSI and readings) that began before `limitUs`; returns how many.
    int64_t DeleteMinutesBefore(int64_t limitUs);

    // Notes the end of the session.
    void EndSession(int64_t nowUs);

    int64_t sessionId() const { return sessionId_; }

private:
    void WriteSource(const StoredSource& source);
    int64_t ScannerId(uint32_t sourceId);
    int64_t WriteAdvertiser(const AdvertiserSums& sums);
    void WriteMinute(const MinuteSums& minute, int64_t advertiserId);
    void WriteValueMinute(const ValueMinuteSums& values, int64_t advertiserId);
    void WriteEvent(const EventRowSums& event, int64_t advertiserId);

    Database db_;
    int64_t sessionId_ = 0;
    // Declared after db_, so that they are finalized before the connection closes.
    Statement upsertScanner_;
    Statement upsertAdvertiser_;
    Statement upsertMinute_;
    Statement upsertValueMinute_;
    Statement insertEvent_;
    std::unordered_map<uint32_t, int64_t> scannerIds_;  // source id -> scanners.id
};

}  // namespace quorrel
