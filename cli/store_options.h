// SPDX-License-Identifier: GPL-3.0-or-later
// The options that choose the history database: on by default at the usual place, another
// file with --store PATH, none with --no-store.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/view_options.h"
#include "pipeline/pipeline.h"
#include "store/history_recorder.h"

namespace quorrel {

struct StoreChoice {
    bool on;                          // the command's default, until --store or --no-store
    std::optional<std::string> path;  // --store PATH; otherwise the usual place
    // The file to use: the one given, or the usual place (empty when there is none).
    std::string Path() const;
};

// Takes the option at args[i] (and its value, advancing i) when it is one of these options.
OptionResult TakeStoreOption(const std::vector<std::string>& args, size_t& i, StoreChoice& choice,
                             std::string& error);

// The lines of the usage text that describe these options, for a command whose history is
// on (`onByDefault`) or off by default.
std::string StoreOptionsUsage(bool onByDefault);

// The history options of the choice, none when it is off. A choice that is on with no
// usual place says so on standard error after "`command`: " and gives none. Database
// messages (a locked, damaged or full database) go the same way; the command goes on
// without a history.
std::optional<HistoryOptions> ChosenHistory(const StoreChoice& choice, const char* command);

}  // namespace quorrel
