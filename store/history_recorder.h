// SPDX-License-Identifier: GPL-3.0-or-later
// What the store's thread does with the items it is handed: opens the database on first
// use, sums the reports, commits them on time, deletes old minutes now and then, and turns
// the first failure into one message, after which it goes on without the database.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/history_writer.h"
#include "store/report_batch.h"
#include "store/store_items.h"

namespace quorrel {

// Why the database cannot be used, as HistoryErrorMessage says it.
enum class HistoryFailureKind { kLocked, kDamaged, kFull, kFailing, kCannotOpen, kUnusable };

struct HistoryFailure {
    std::string path;
    HistoryFailureKind kind = HistoryFailureKind::kUnusable;
    std::string detail;  // SQLite's own text
};

HistoryFailure HistoryFailureOf(const std::string& path, const StoreError& error);

struct HistoryOptions {
    std::string path;
    std::string program = "quorrel";  // noted in the session's row
    // Summed reports are committed once this long has passed since the last commit; the
    // store's thread wakes at least this often to look, so a report waits at most twice
    // this (plus the commit) and a crash of the program loses no more.
    std::chrono::milliseconds commitInterval{250};
    // Minute rows older than this are deleted, at start and then every retentionCheck.
    std::chrono::seconds retention{std::chrono::hours(24 * 30)};
    std::chrono::seconds retentionCheck{std::chrono::minutes(10)};
    size_t queueCapacity = 1 << 16;  // reports waiting for the store's thread
    // Called once, on the store's thread, when the database cannot be used.
    std::function<void(const std::string& message)> onError;
    // When set, called instead of onError with the failure's parts, for a window that words
    // the message in its own language.
    std::function<void(const HistoryFailure& failure)> onFailure;
};

// The one message for a database that cannot be used, for the log.
std::string HistoryErrorMessage(const std::string& path, const StoreError& error);

class HistoryRecorder {
public:
    explicit HistoryRecorder(HistoryOptions options);

    // Takes the items handed over since the last call (none when called on the timer).
    void Consume(std::vector<StoreItem>& items);
    // Commits what is summed now, without waiting for the interval.
    void Commit();
    // Commits what is summed and ends the session.
    void Finish();

    bool failed() const { return failed_; }
    // Reports taken but not stored because the database failed.
    uint64_t lost() const { return lost_; }
    uint64_t committed() const { return committed_; }

private:
    using Clock = std::chrono::steady_clock;

    bool EnsureOpen();
    void DeleteOldMinutes();
    void Fail(const StoreError& error);

    HistoryOptions options_;
    std::unique_ptr<HistoryWriter> writer_;
    ReportBatch pending_;
    Clock::time_point lastCommit_;
    Clock::time_point lastRetention_;
    bool failed_ = false;
    uint64_t lost_ = 0;
    uint64_t committed_ = 0;
};

}  // namespace quorrel
