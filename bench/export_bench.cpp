// SPDX-License-Identifier: GPL-3.0-or-later
// Export speed: 100,000 record view rows through ListView2Excel and the in-process
// spreadsheet server, against libxlsxwriter alone writing the same cells with the same
// formats in the same run.
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export/list_view_to_excel.h"
#include "export/record_export_view.h"
#include "export/xlsx_writer.h"
#include "sightings/view_texts.h"

namespace {

using namespace quorrel;
using Clock = std::chrono::steady_clock;

constexpr size_t kRows = 100000;
// Each side is timed this many times and its fastest time is kept.
constexpr int kRounds = 3;
// Both sides take this font, so the formats they write stay comparable.
const ExportFont kFont{9, "宋体"};

RecordLog MakeLog() {
    RecordLog log;
    char address[18];
    for (size_t i = 0; i < kRows; ++i) {
        // The 17 characters and the terminating zero fill the buffer exactly. Only the last two
        // bytes vary, so addresses repeat after 65,536 rows: row 258 ends in 01:02, and row 65,536
        // ends in 00:00 again like row 0.
        std::snprintf(address, sizeof address, "6B:CD:FE:4D:%02X:%02X",
                      static_cast<unsigned>(i / 256 % 256), static_cast<unsigned>(i % 256));
        // Signal values cycle from -40 down to -99, and times rise by 37 per row, so each run
        // exports the same data.
        log.Append(address, -40 - static_cast<int32_t>(i % 60), 1700000000000 + 37 * i);
    }
    return log;
}

// Sends the export's messages to stderr, which keeps stdout to the name=value results.
struct StderrUi : ExportUi {
    void ShowMessage(const std::string& text, const std::string& caption) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
};

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The view and the message sink are built before the clock starts, so the time covers the
// ListView2Excel call alone.
double TimeExport(const RecordLog& log, const std::string& file) {
    RecordExportView view(log, RegionalSettings{}, kFont, DesignedRecordWidths());
    StderrUi ui;
    const auto start = Clock::now();
    ListView2Excel(view, file, ui);
    return Seconds(start);
}

// The same sheet written straight through libxlsxwriter from texts made beforehand.
double TimeRaw(const std::vector<std::vector<std::string>>& rows, const std::string& file) {
    const auto start = Clock::now();
    lxw_workbook_options options = {};
    // Takes the project's own setting so that both sides buffer alike. In constant memory mode
    // libxlsxwriter needs cells in row order, which the row-by-row loop below keeps.
    options.constant_memory = kXlsxConstantMemory;
    lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* plain = workbook_add_format(workbook);
    format_set_font_name(plain, kFont.name.c_str());
    format_set_font_size(plain, kFont.size);
    lxw_format* header = workbook_add_format(workbook);
    format_set_font_name(header, kFont.name.c_str());
    format_set_font_size(header, kFont.size);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    format_set_fg_color(header, 0xC0C0C0);
    for (size_t c = 0; c < kRecordColumns.size(); ++c) {
        worksheet_set_column(sheet, c, c, kRecordColumns[c].width / 2.6, plain);
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        worksheet_set_row(sheet, r, r == 0 ? 20 : 16, plain);
        for (size_t c = 0; c < rows[r].size(); ++c) {
            worksheet_write_string(sheet, r, c, rows[r][c].c_str(), r == 0 ? header : plain);
        }
    }
    // Closing assembles the file and frees the workbook with its sheet and formats, so none of
    // them may be used afterwards. It has to stay inside the timed span, or much of the writing
    // would go uncounted.
    if (workbook_close(workbook) != LXW_NO_ERROR) {
        std::fprintf(stderr, "libxlsxwriter failed to write %s\n", file.c_str());
    }
    return Seconds(start);
}

// Row 0 holds the captions, so record r lands in row r + 1, and that same number is passed on as
// its row number.
std::vector<std::vector<std::string>> CellTexts(const RecordLog& log) {
    std::vector<std::vector<std::string>> rows(log.size() + 1);
    for (const ViewColumn& column : kRecordColumns) {
        rows[0].push_back(column.caption);
    }
    for (size_t r = 0; r < log.size(); ++r) {
        for (size_t c = 0; c < kRecordColumns.size(); ++c) {
            rows[r + 1].push_back(RecordCellText(log[r], r + 1, c, RegionalSettings{}));
        }
    }
    return rows;
}

}  // namespace

int main() {
    const RecordLog log = MakeLog();
    const auto texts = CellTexts(log);
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // The process id keeps runs going on at the same time from overwriting each other's files.
    const std::string ours =
        (folder / ("quorrel-bench-export-" + std::to_string(getpid()) + ".xlsx")).string();
    const std::string raw =
        (folder / ("quorrel-bench-raw-" + std::to_string(getpid()) + ".xlsx")).string();

    // Best of a few alternating rounds, so that both sides see the same machine load.
    double best = 1e9, bestRaw = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        best = std::min(best, TimeExport(log, ours));
        bestRaw = std::min(bestRaw, TimeRaw(texts, raw));
    }
    std::filesystem::remove(ours);
    std::filesystem::remove(raw);

    std::printf("export_rows=%zu\n", kRows);
    std::printf("export_seconds=%.3f\n", best);
    std::printf("export_raw_seconds=%.3f\n", bestRaw);
    std::printf("export_rows_per_s=%.0f\n", kRows / best);
    // Above 1 the export is slower than the bare library: 3 s against 2 s prints 1.50. The two
    // best times may come from different rounds.
    std::printf("export_vs_raw=%.2f\n", best / bestRaw);
    return 0;
}
