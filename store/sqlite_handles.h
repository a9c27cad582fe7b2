// SPDX-License-Identifier: GPL-3.0-or-later
// Owning handles for an SQLite connection and its prepared statements. Every failing call
// throws a StoreError that keeps SQLite's result code, so that the owner of the connection
// can tell a locked database from a damaged one or a full disk.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorrel {

class StoreError : public std::runtime_error {
public:
    StoreError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    // The primary result code (SQLITE_BUSY, SQLITE_CORRUPT, SQLITE_FULL, ...).
    int code() const { return code_ & 0xff; }

private:
    int code_;
};

class Statement;

class Database {
public:
    enum class Mode { kReadWrite, kReadOnly };

    // Opens (and for kReadWrite creates) the file. SQLite reads nothing yet, so a locked or
    // damaged file shows only at the first statement.
    Database(const std::string& path, Mode mode);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Only before any statement is prepared: statements keep the connection's address.
    Database(Database&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
    Database& operator=(Database&&) = delete;

    // Runs one or more statements that return no rows needed by the caller.
    void Execute(const char* sql);
    Statement Prepare(const char* sql);
    int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

    // Throws for a result code other than the expected ones.
    void Check(int result, const char* doing) const;

    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(const Database& db, const char* sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) = delete;
    Statement(const Statement&) = delete;

    // Parameters count from 1, as in SQLite.
    Statement& Bind(int index, int64_t value);
    Statement& BindDouble(int index, double value);
    Statement& BindText(int index, std::string_view text);
    // An empty blob is bound as NULL only when `nullWhenEmpty` is set.
    Statement& BindBlob(int index, const void* data, size_t size, bool nullWhenEmpty = false);
    Statement& BindNull(int index);

    // Steps once: true while a row is ready, false when the statement is done.
    bool Step();
    // Steps to the end and resets, for statements that return no rows.
    void Run();
    void Reset();

    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    double Double(int column) const { return sqlite3_column_double(stmt_, column); }
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::string Text(int column) const;  // text or blob bytes as they are

private:
    const Database* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace quorrel
