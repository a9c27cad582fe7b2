// SPDX-License-Identifier: GPL-3.0-or-later
// What the window keeps, so that it can stay open for days: the record view's newest rows up
// to a bound, and, when asked, only the advertisers heard within a time. The settings'
// [keeping] group chooses both; --forget-after on the command line wins over the setting.
#pragma once

#include <QStringList>
#include <cstddef>
#include <cstdint>

class QSettings;

namespace quorrel {

struct PipelineOptions;

// The record view's rows at most unless the settings say otherwise: about 120 MB of rows,
// some days at a busy scanner's rate and months at a quiet one's.
constexpr size_t kDefaultRecordRows = 5'000'000;
// The most the setting takes: the views count their rows in an int, and a billion rows are
// already some 24 GB.
constexpr size_t kMostRecordRows = 1'000'000'000;

struct WindowKeeping {
    int64_t forgetAfterSeconds = 0;  // 0: every advertiser stays
    size_t recordRows = kDefaultRecordRows;
};

// Reads "keeping/forgetAfterSeconds" and "keeping/recordRows". A value that is not a whole
// number in range keeps its default, and `problems` gets a line for the log that names the
// setting, the value and what it takes.
WindowKeeping ReadKeepingSettings(const QSettings& settings, QStringList& problems);

// Puts the settings' choice into the window's pipeline options; a forgetting time from the
// command line (`forgetAfterGiven`) stays.
void ApplyKeeping(const WindowKeeping& keeping, bool forgetAfterGiven, PipelineOptions& options);

}  // namespace quorrel
