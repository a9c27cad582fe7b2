// SPDX-License-Identifier: GPL-3.0-or-later
// The options that stand for the window's filter page and show-packets box, the choice of
// output sections, and the printing of the log and the two views. Shared by the commands
// that feed reports through a SightingsSession.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "sightings/receive_filter.h"
#include "sightings/sightings_session.h"

namespace quorrel {

struct ViewOptions {
    FilterTexts filter;        // --filter, --rssi, --mac, --mac-not, --name, --times, --ibeacon
    bool showPackets = false;  // --show-packets
    bool log = false;          // --log
    bool stats = false;        // --stats
    bool records = false;      // --records
};

enum class OptionResult { kTaken, kNotMine, kError };

// Takes the option at args[i] (and its value, advancing i) when it is one of these options.
// On kError, `error` says what is wrong.
OptionResult TakeViewOption(const std::vector<std::string>& args, size_t& i, ViewOptions& options,
                            std::string& error);

// With no section chosen, the log and the statistics view are printed.
void ApplyDefaultSections(ViewOptions& options);

// The lines of the usage text that describe these options.
extern const char* const kViewOptionsUsage;

// A backslash, tab, line feed and carriage return as \\, \t, \n and \r; every other byte
// as it is.
std::string EscapeCell(std::string_view text);

// The side that shows the data, for a command line: the log goes straight to `out` when
// the log section is chosen (it is always the first section), the alarm does nothing.
class PrintingFrontend : public Frontend {
public:
    PrintingFrontend(const ViewOptions& options, std::FILE* out);

    // Prints the log section's title when several sections are chosen. Call before the
    // first report.
    void BeginOutput();
    // Prints the chosen views after the log.
    void EndOutput(const SightingsSession& session);

    bool StopReceiving() override { return false; }
    bool ShowPackets() override { return options_.showPackets; }
    const FilterTexts& ReadFilterTexts() override { return options_.filter; }
    void LogText(const std::string& text) override;
    bool WantsLog() override { return options_.log; }
    void RaiseSightingAlarm() override {}

private:
    bool SeveralSections() const;

    const ViewOptions& options_;
    std::FILE* out_;
};

void PrintStatsView(std::FILE* out, const SightingsSession& session);
void PrintRecordView(std::FILE* out, const SightingsSession& session);

}  // namespace quorrel
