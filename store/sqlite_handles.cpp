// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/sqlite_handles.h"

namespace quorrel {

Database::Database(const std::string& path, Mode mode) {
    int flags =
        mode == Mode::kReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // The connection is used by one thread at a time, so SQLite's own mutexes are not needed.
    flags |= SQLITE_OPEN_NOMUTEX;
    int result = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (result != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError(result, "cannot open: " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
}

Database::~Database() {
    // Statements are finalized by their own handles, which never outlive the connection.
    sqlite3_close(db_);
}

void Database::Check(int result, const char* doing) const {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE)
        return;
    throw StoreError(result, std::string(doing) + ": " + sqlite3_errmsg(db_));
}

void Database::Execute(const char* sql) {
    char* error = nullptr;
    int result = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(result);
        sqlite3_free(error);
        throw StoreError(result, message);
    }
}

Statement Database::Prepare(const char* sql) {
    return Statement(*this, sql);
}

Statement::Statement(const Database& db, const char* sql) : db_(&db) {
    db.Check(sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr),
             "preparing a statement");
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    other.stmt_ = nullptr;
}

Statement& Statement::Bind(int index, int64_t value) {
    db_->Check(sqlite3_bind_int64(stmt_, index, value), "binding a number");
    return *this;
}

Statement& Statement::BindDouble(int index, double value) {
    db_->Check(sqlite3_bind_double(stmt_, index, value), "binding a number");
    return *this;
}

Statement& Statement::BindText(int index, std::string_view text) {
    db_->Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT),
               "binding a text");
    return *this;
}

Statement& Statement::BindBlob(int index, const void* data, size_t size, bool nullWhenEmpty) {
    if (size == 0 && nullWhenEmpty)
        return BindNull(index);
    // A zero-length blob still needs a pointer that is not null, or SQLite binds NULL.
    static const char kEmpty = 0;
    db_->Check(sqlite3_bind_blob(stmt_, index, size ? data : &kEmpty, static_cast<int>(size),
                                 SQLITE_TRANSIENT),
               "binding a blob");
    return *this;
}

Statement& Statement::BindNull(int index) {
    db_->Check(sqlite3_bind_null(stmt_, index), "binding NULL");
    return *this;
}

bool Statement::Step() {
    int result = sqlite3_step(stmt_);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Reset so that the statement can be used again once the caller has dealt with it.
    sqlite3_reset(stmt_);
    db_->Check(result, "running a statement");
    return false;
}

void Statement::Run() {
    while (Step()) {
    }
    Reset();
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string Statement::Text(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
}

}  // namespace quorrel
