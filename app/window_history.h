// SPDX-License-Identifier: GPL-3.0-or-later
// The window's history: on by default at the usual place; the settings and the command line
// may name another file or turn it off. Kept apart from the window's own code, which only
// gains a tap on its pipeline.
#pragma once

#include <QString>
#include <optional>

#include "store/history_recorder.h"

class QSettings;
class MainWindow;

namespace quorrel {

struct WindowHistory {
    bool on = true;
    QString path;  // empty: $XDG_DATA_HOME/quorrel/history.sqlite
};

// The settings' choice: "history/enabled" (default true) and "history/path" (default empty).
WindowHistory ReadHistorySetting(const QSettings& settings);

// The history options for the window's pipeline, none when the history is off. A history
// that is on with no usual place says so in the window's log and gives none; a database that
// cannot be used gives one line in the log later, and the window goes on without a history.
std::optional<HistoryOptions> WindowHistoryOptions(MainWindow& form, const WindowHistory& history);

}  // namespace quorrel
