// SPDX-License-Identifier: GPL-3.0-or-later
// The history database's tables, and the steps that bring an older file up to date.
#pragma once

#include "store/sqlite_handles.h"

namespace quorrel {

// The version this build writes. A file made by a newer build is refused, so that an old
// build never writes into tables it does not know.
inline constexpr int kSchemaVersion = 4;

// Creates the tables of a new file, or runs the migrations from the file's version on, in
// one transaction. Throws StoreError, also for a file newer than this build.
void MigrateSchema(Database& db);

// The version a file holds: 0 for a file without the version table.
int ReadSchemaVersion(Database& db);

}  // namespace quorrel
