// SPDX-License-Identifier: GPL-3.0-or-later
// The history database of a command: on or off by default, at the usual place, another file
// with --store PATH, none with --no-store (read by pipeline/store_arguments.h).
#pragma once

#include <optional>
#include <string>

#include "pipeline/store_arguments.h"
#include "store/history_recorder.h"

namespace quorrel {

// The lines of the usage text that describe these options, for a command whose history is
// on (`onByDefault`) or off by default.
std::string StoreOptionsUsage(bool onByDefault);

// The history options of the choice, none when it is off (`onByDefault` when the command
// line said nothing). A choice that is on with no usual place says so on standard error
// after "`command`: " and gives none. Database messages (a locked, damaged or full database)
// go the same way; the command goes on without a history.
std::optional<HistoryOptions> ChosenHistory(const StoreChoice& choice, bool onByDefault,
                                            const char* command);

}  // namespace quorrel
