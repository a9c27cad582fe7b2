// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/history_recorder.h"

#include <filesystem>
#include <system_error>
#include <variant>

#include "decode/wall_clock.h"

namespace quorrel {

// Sums the store's items in a batch and writes them to the database at intervals, translating
// SQLite errors into a failure kind and a message. Consume drives the work: it opens the database
// on first use, adds the items, then commits and deletes old minutes when each is due. The first
// StoreError goes through Fail, which drops the writer for good and reports once; later reports
// are only counted as lost. Finish commits what remains and ends the session.
HistoryFailure HistoryFailureOf(const std::string& path, const StoreError& error) {
    HistoryFailure failure{path, HistoryFailureKind::kUnusable, error.what()};
    switch (error.code()) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            failure.kind = HistoryFailureKind::kLocked;
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            failure.kind = HistoryFailureKind::kDamaged;
            break;
        case SQLITE_FULL:
            failure.kind = HistoryFailureKind::kFull;
            break;
        case SQLITE_IOERR:
            // A file size limit or a disk quota shows as a failed write, not as a full disk.
            failure.kind = HistoryFailureKind::kFailing;
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
            failure.kind = HistoryFailureKind::kCannotOpen;
            break;
        default:
            break;
    }
    return failure;
}

std::string HistoryErrorMessage(const std::string& path, const StoreError& error) {
    const HistoryFailure failure = HistoryFailureOf(path, error);
    std::string what;
    switch (failure.kind) {
        case HistoryFailureKind::kLocked:
            what = "is locked by another program";
            break;
        case HistoryFailureKind::kDamaged:
            what = "is damaged or is not a history database; the file is left as it is";
            break;
        case HistoryFailureKind::kFull:
            what = "cannot grow: the disk is full";
            break;
        case HistoryFailureKind::kFailing:
            what = "could not be written or read: the disk is full or failing";
            break;
        case HistoryFailureKind::kCannotOpen:
            what = "cannot be opened for writing";
            break;
        case HistoryFailureKind::kUnusable:
            what = "cannot be used";
            break;
    }
    return "History is off: the database " + path + " " + what + " (" + failure.detail +
           "). What was stored before is kept.";
}

HistoryRecorder::HistoryRecorder(HistoryOptions options)
    : options_(std::move(options)), lastCommit_(Clock::now()), lastRetention_(Clock::now()) {}

bool HistoryRecorder::EnsureOpen() {
    // Once failed, the database is not tried again; the answer stays false for the life of the
    // recorder.
    if (writer_ || failed_)
        return !failed_;
    try {
        std::filesystem::path parent = std::filesystem::path(options_.path).parent_path();
        std::error_code ignored;  // a missing folder shows as the open's own error
        // A bare file name has an empty parent, and there is no folder to create.
        if (!parent.empty())
            std::filesystem::create_directories(parent, ignored);
        writer_ = std::make_unique<HistoryWriter>(options_.path, options_.program, NowUs());
        DeleteOldMinutes();
    } catch (const StoreError& error) {
        Fail(error);
    }
    // DeleteOldMinutes catches its own errors, so the flag has to be asked again here even when
    // nothing was thrown.
    return !failed_;
}

void HistoryRecorder::Consume(std::vector<StoreItem>& items) {
    if (!EnsureOpen()) {
        // Only StoredReport items count as lost: three reports and one item of another type add 3.
        for (const StoreItem& item : items)
            lost_ += std::holds_alternative<StoredReport>(item);
        return;
    }
    for (const StoreItem& item : items)
        std::visit([this](const auto& value) { pending_.Add(value); }, item);
    // Runs for an empty item list too, so a call on the timer still commits a batch that has
    // become due.
    Clock::time_point now = Clock::now();
    if (now - lastCommit_ >= options_.commitInterval)
        Commit();
    // Commit may just have failed and reset the writer, which DeleteOldMinutes uses without
    // checking.
    if (!failed_ && now - lastRetention_ >= options_.retentionCheck)
        DeleteOldMinutes();
}

void HistoryRecorder::Commit() {
    // Set even when there is nothing to write, so the interval runs from the last attempt, not the
    // last successful write.
    lastCommit_ = Clock::now();
    if (pending_.empty() || failed_)
        return;
    try {
        writer_->Write(pending_);
        committed_ += pending_.reportCount();
    } catch (const StoreError& error) {
        lost_ += pending_.reportCount();
        Fail(error);
    }
    // Cleared after success and failure alike, since the batch has by now been counted as
    // committed or lost and must not be counted twice. The counts above are read before this.
    pending_.Clear();
}

void HistoryRecorder::DeleteOldMinutes() {
    lastRetention_ = Clock::now();
    // The default of 30 days becomes 2'592'000'000'000 microseconds, the unit NowUs is used in
    // here.
    int64_t retentionUs =
        std::chrono::duration_cast<std::chrono::microseconds>(options_.retention).count();
    try {
        writer_->DeleteMinutesBefore(NowUs() - retentionUs);
    } catch (const StoreError& error) {
        Fail(error);
    }
}

void HistoryRecorder::Finish() {
    if (!writer_ || failed_)
        return;
    Commit();
    try {
        // The commit just above can fail and drop the writer, leaving no session to end.
        if (!failed_)
            writer_->EndSession(NowUs());
    } catch (const StoreError& error) {
        Fail(error);
    }
}

void HistoryRecorder::Fail(const StoreError& error) {
    if (failed_)
        return;
    failed_ = true;
    // Closing the connection lets go of the file at once; nothing more is written to it.
    writer_.reset();
    // onFailure takes precedence and the two are never both called. With neither set, the failure
    // shows only through failed() and lost().
    if (options_.onFailure)
        options_.onFailure(HistoryFailureOf(options_.path, error));
    else if (options_.onError)
        options_.onError(HistoryErrorMessage(options_.path, error));
}

}  // namespace quorrel
