// SPDX-License-Identifier: GPL-3.0-or-later
// The options that write the two views to spreadsheet files, as the window's export button
// does, once the whole input has been decoded.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/view_options.h"
#include "sightings/sightings_session.h"

namespace quorrel {

struct ExportTargets {
    std::optional<std::string> stats;    // --export-stats FILE
    std::optional<std::string> records;  // --export-records FILE
};

// Takes the option at args[i] (and its value, advancing i) when it is one of these options.
// On kError, `error` says what is wrong.
OptionResult TakeExportOption(const std::vector<std::string>& args, size_t& i,
                              ExportTargets& targets, std::string& error);

// The lines of the usage text that describe these options.
extern const char* const kExportOptionsUsage;

// Writes the chosen views of `session`, the statistics view first. A view that cannot be
// written has its reason printed on `err`, prefixed with `prefix`, and does not keep the
// other one from being written. Returns whether every chosen view was written.
bool WriteViewExports(const ExportTargets& targets, const SightingsSession& session,
                      const char* prefix, std::FILE* err);

}  // namespace quorrel
