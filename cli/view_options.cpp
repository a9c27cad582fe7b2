// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/view_options.h"

#include "sightings/view_texts.h"

namespace quorrel {

namespace {

// Parses the filter and section options into ViewOptions and prints the log and the two views as
// text. TakeViewOption handles one argument per call; ApplyDefaultSections belongs after the last
// of them, since it acts only when no section was chosen. PrintingFrontend writes log lines as
// they arrive, between BeginOutput and EndOutput, and EndOutput prints the views from the session
// as it then stands. Both views share PrintView and differ in the columns and the cell function
// they give it.
struct TextOption {
    const char* name;
    std::string FilterTexts::*field;
};

constexpr TextOption kTextOptions[] = {
    {"--rssi", &FilterTexts::rssi},      {"--mac", &FilterTexts::mac},
    {"--mac-not", &FilterTexts::macNot}, {"--name", &FilterTexts::name},
    {"--times", &FilterTexts::times},
};

struct FlagOption {
    const char* name;
    bool ViewOptions::*flag;
};

constexpr FlagOption kFlagOptions[] = {
    {"--show-packets", &ViewOptions::showPackets},
    {"--log", &ViewOptions::log},
    {"--stats", &ViewOptions::stats},
    {"--records", &ViewOptions::records},
};

void WriteText(std::FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
}

// Calls cell(row, column) with zero-based indexes. The caption line is printed even when there are
// no rows.
template <typename Columns, typename Cell>
void PrintView(std::FILE* out, const Columns& columns, size_t rows, Cell cell) {
    std::string line;
    for (size_t column = 0; column < columns.size(); ++column) {
        if (column > 0)
            line += '\t';
        line += EscapeCell(columns[column].caption);
    }
    line += '\n';
    WriteText(out, line);
    for (size_t row = 0; row < rows; ++row) {
        line.clear();
        for (size_t column = 0; column < columns.size(); ++column) {
            if (column > 0)
                line += '\t';
            // With each cell escaped, raw tabs and line feeds occur only as separators, so a name
            // holding a tab cannot shift the columns.
            line += EscapeCell(cell(row, column));
        }
        line += '\n';
        WriteText(out, line);
    }
}

}  // namespace

const char* const kViewOptionsUsage =
    "Filter (the window's filter page; texts are read by the filter's own rules):\n"
    "  --filter         tick the filter's master switch\n"
    "  --rssi TEXT      lowest RSSI shown (default \"-68\"; an empty or bad number: -1000)\n"
    "  --mac TEXT       address contains TEXT\n"
    "  --mac-not TEXT   address does not contain TEXT\n"
    "  --name TEXT      name contains TEXT (letter case counts)\n"
    "  --times TEXT     lowest count shown\n"
    "  --ibeacon        iBeacon advertisers only\n"
    "  --show-packets   log ADVLEN and a hex dump of every scan report\n"
    "Output sections (default: --log --stats), printed in this order:\n"
    "  --log            every log line\n"
    "  --stats          the statistics view as the last scan report left it (TSV)\n"
    "  --records        the record view (TSV)\n"
    "With several sections, each starts with a line \"== log ==\", \"== stats ==\" or\n"
    "\"== records ==\". In TSV cells, \\, tab, LF and CR are written \\\\, \\t, \\n and \\r.\n";

OptionResult TakeViewOption(const std::vector<std::string>& args, size_t& i, ViewOptions& options,
                            std::string& error) {
    const std::string& arg = args[i];
    if (arg == "--filter") {
        options.filter.enabled = true;
        return OptionResult::kTaken;
    }
    if (arg == "--ibeacon") {
        options.filter.beaconsOnly = true;
        return OptionResult::kTaken;
    }
    for (const FlagOption& option : kFlagOptions) {
        // Flags match exactly and take no value: "--log=1" matches nothing here and ends as
        // kNotMine.
        if (arg == option.name) {
            options.*option.flag = true;
            return OptionResult::kTaken;
        }
    }
    for (const TextOption& option : kTextOptions) {
        // The "=" keeps "--mac-not=AA" from being taken by "--mac", which comes earlier in the
        // table: "--mac=" already differs at the sixth character.
        std::string prefix = std::string(option.name) + "=";
        if (arg.compare(0, prefix.size(), prefix) == 0) {
            options.filter.*option.field = arg.substr(prefix.size());
            return OptionResult::kTaken;
        }
        if (arg == option.name) {
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return OptionResult::kError;
            }
            // Taken even when it starts with a dash, so "--rssi -70" works; i is left on the
            // value.
            options.filter.*option.field = args[++i];
            return OptionResult::kTaken;
        }
    }
    return OptionResult::kNotMine;
}

void ApplyDefaultSections(ViewOptions& options) {
    // Any chosen section turns the defaults off: --records alone prints just the record view.
    if (!options.log && !options.stats && !options.records) {
        options.log = true;
        options.stats = true;
    }
}

std::string EscapeCell(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
                break;
        }
    }
    return escaped;
}

// Keeps a reference to the options, so they must outlive this object, and later changes to them
// take effect here.
PrintingFrontend::PrintingFrontend(const ViewOptions& options, std::FILE* out)
    : options_(options), out_(out) {}

bool PrintingFrontend::SeveralSections() const {
    // Each bool counts as 0 or 1: log with stats gives 2 and titles are printed, a single section
    // gives 1 and none are.
    return int(options_.log) + int(options_.stats) + int(options_.records) > 1;
}

void PrintingFrontend::BeginOutput() {
    // Printed here and not in LogText, so the title appears once, even if no line is logged.
    if (options_.log && SeveralSections())
        WriteText(out_, "== log ==\n");
}

void PrintingFrontend::LogText(const std::string& text) {
    if (!options_.log)
        return;
    WriteText(out_, text);
    std::fputc('\n', out_);
}

void PrintingFrontend::EndOutput(const SightingsSession& session) {
    if (options_.stats) {
        if (SeveralSections())
            WriteText(out_, "== stats ==\n");
        PrintStatsView(out_, session);
    }
    if (options_.records) {
        if (SeveralSections())
            WriteText(out_, "== records ==\n");
        PrintRecordView(out_, session);
    }
}

void PrintStatsView(std::FILE* out, const SightingsSession& session) {
    const StatsRows& rows = session.statsRows();
    PrintView(out, kStatsColumns, rows.size(), [&](size_t row, size_t column) {
        // RecordAt turns the view's row into an index of the session's table, so rows come out in
        // the view's order; row + 1 passes a one-based row number.
        return StatsCellText(session.table()[rows.RecordAt(row)], row + 1, column,
                             session.regional());
    });
}

void PrintRecordView(std::FILE* out, const SightingsSession& session) {
    const RecordLog& records = session.records();
    PrintView(out, kRecordColumns, records.size(), [&](size_t row, size_t column) {
        // Records are indexed directly by row, with no mapping as in the statistics view.
        return RecordCellText(records[row], row + 1, column, session.regional());
    });
}

}  // namespace quorrel
