// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/view_exports.h"

#include <exception>

#include "export/list_view_to_excel.h"
#include "export/record_export_view.h"
#include "export/stats_export_view.h"

namespace quorrel {

namespace {

// Maps the export options to optional file names and writes one workbook for each name that was
// set. TakeExportOption fills ExportTargets through a table of member pointers, so another option
// of this kind needs only a table row to be parsed. WriteViewExports builds a view over the
// session for each chosen target and hands it to WriteOne, which turns both an exception and a
// shown message into a false result.
struct PathOption {
    const char* name;
    std::optional<std::string> ExportTargets::*field;
};

constexpr PathOption kPathOptions[] = {
    {"--export-stats", &ExportTargets::stats},
    {"--export-records", &ExportTargets::records},
};

// The window shows both views in its designed font, 8-point "MS Sans Serif".
ExportFont DesignedViewFont() {
    return {8, "MS Sans Serif"};
}

// Prints what the export would show in a message box, and remembers that it did: the
// export returns normally after such a message, yet nothing was written.
class StderrExportUi : public ExportUi {
public:
    // Keeps both pointers without copying, so the prefix text and the stream must outlive this
    // object.
    StderrExportUi(const char* prefix, std::FILE* err) : prefix_(prefix), err_(err) {}

    void ShowMessage(const std::string& text, const std::string& caption) override {
        std::fprintf(err_, "%s%s: %s\n", prefix_, caption.c_str(), text.c_str());
        shown_ = true;
    }
    bool shown() const { return shown_; }

private:
    const char* prefix_;
    std::FILE* err_;
    bool shown_ = false;
};

bool WriteOne(ExportView& view, const std::string& fileName, const char* prefix, std::FILE* err) {
    StderrExportUi ui(prefix, err);
    try {
        ListView2Excel(view, fileName, ui);
    } catch (const std::exception& error) {
        std::fprintf(err, "%s%s\n", prefix, error.what());
        return false;
    }
    return !ui.shown();
}

}  // namespace

const char* const kExportOptionsUsage =
    "Export (after the whole input is decoded; a failure is reported on standard error and\n"
    "the exit status is then 1):\n"
    "  --export-stats FILE    write the statistics view to the .xlsx workbook FILE\n"
    "  --export-records FILE  write the record view to the .xlsx workbook FILE\n";

OptionResult TakeExportOption(const std::vector<std::string>& args, size_t& i,
                              ExportTargets& targets, std::string& error) {
    const std::string& arg = args[i];
    for (const PathOption& option : kPathOptions) {
        // The "=" is part of the compared prefix: "--export-stats=a.xlsx" gives "a.xlsx", while
        // "--export-statsx" matches nothing. "--export-stats=" stores an empty name that still
        // counts as a chosen view.
        std::string prefix = std::string(option.name) + "=";
        if (arg.compare(0, prefix.size(), prefix) == 0) {
            targets.*option.field = arg.substr(prefix.size());
            return OptionResult::kTaken;
        }
        if (arg == option.name) {
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return OptionResult::kError;
            }
            // The next argument is taken whatever it looks like, and i is left on it, not after
            // it. A repeated option replaces the earlier file name.
            targets.*option.field = args[++i];
            return OptionResult::kTaken;
        }
    }
    return OptionResult::kNotMine;
}

bool WriteViewExports(const ExportTargets& targets, const SightingsSession& session,
                      const char* prefix, std::FILE* err) {
    bool allWritten = true;
    if (targets.stats) {
        StatsExportView view(session, session.regional(), DesignedViewFont(),
                             DesignedStatsWidths());
        allWritten &= WriteOne(view, *targets.stats, prefix, err);
    }
    if (targets.records) {
        RecordExportView view(session.records(), session.regional(), DesignedViewFont(),
                              DesignedRecordWidths());
        // Unlike &&, this calls WriteOne even when allWritten is already false, so a failed
        // statistics export does not skip the records.
        allWritten &= WriteOne(view, *targets.records, prefix, err);
    }
    return allWritten;
}

}  // namespace quorrel
