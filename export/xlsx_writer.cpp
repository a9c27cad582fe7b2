// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/xlsx_writer.h"

#include "export/package_check.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace quorrel {

namespace {

// Saves a sheet model as an .xlsx workbook. SaveXlsx reserves a temporary name beside the target,
// SheetWriter hands the sheet to libxlsxwriter from the top row down, and closing the workbook
// completes the file. The package is then checked and renamed over the target. Failures raised on
// the way leave as an XlsxSaveError that names the target, not the temporary file, and unwinding
// removes the latter.
[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
    throw XlsxSaveError(fileName, reason);
}

// Zero gives an empty text, because strerror(0) would describe a success.
std::string ErrnoText(int error) {
    return error != 0 ? std::strerror(error) : std::string();
}

// A failure the system's error number says all of.
[[noreturn]] void FailWith(const std::string& fileName, int error) {
    throw XlsxSaveError(fileName, ErrnoText(error), error);
}

// A workbook that is freed without being written unless it was closed.
struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookFree>;

// Reserves a fresh name beside `fileName` for the file being written; removes it again
// unless the save went through.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& fileName) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate =
                fileName + ".~" + std::to_string(getpid()) + "-" + std::to_string(attempt);
            // O_EXCL makes the call fail if the name exists, so a file of another save is never
            // reused. The number at the end then moves on: "a.xlsx.~4711-0", "a.xlsx.~4711-1". The
            // umask narrows 0666, which gives the saved file ordinary permissions.
            int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                // Only the name is needed from here on; the library opens the path itself.
                close(fd);
                path_ = std::move(candidate);
                return;
            }
            // An error such as a missing directory would recur for every name, so only a taken
            // name is worth another attempt.
            if (errno != EEXIST) {
                FailWith(fileName, errno);
            }
        }
        Fail(fileName, "no free temporary name beside it");
    }
    ~TemporaryFile() {
        // The path is empty once Keep has been called, and then nothing is deleted.
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    std::string path_;
};

// Holds the workbook and the sheet without owning them, so both must outlive it. The formats it
// makes belong to the workbook and are freed with it.
class SheetWriter {
public:
    SheetWriter(lxw_workbook* workbook, const SheetModel& sheet)
        : workbook_(workbook), sheet_(sheet) {}

    void Write(const std::string& fileName) {
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook_, sheet_.name.c_str());
        if (!worksheet) {
            Fail(fileName, "the worksheet could not be added");
        }
        // Widths come first: constant-memory mode accepts them only before any row.
        for (const auto& [column, width] : sheet_.columnWidths) {
            // The model counts columns from 1 and the library from 0: column 3 is passed as 2.
            worksheet_set_column(worksheet, column - 1, column - 1, width, PlainFormat());
        }
        // A height may be set below the last row of cells. With 3 rows of cells and a height for
        // row 5, the loop runs over rows 0 to 4. Rows must go in ascending order, since
        // constant-memory mode cannot return to an earlier one.
        const size_t rowCount = std::max(sheet_.cells.size(), LastHeightRow());
        for (size_t row = 0; row < rowCount; ++row) {
            WriteRow(worksheet, static_cast<lxw_row_t>(row));
        }
    }

private:
    size_t LastHeightRow() const {
        return sheet_.rowHeights.empty() ? 0
                                         : static_cast<size_t>(sheet_.rowHeights.rbegin()->first);
    }

    void WriteRow(lxw_worksheet* worksheet, lxw_row_t row) {
        // Heights are keyed by row number from 1, while `row` counts from 0.
        auto height = sheet_.rowHeights.find(static_cast<int32_t>(row + 1));
        if (height != sheet_.rowHeights.end()) {
            worksheet_set_row(worksheet, row, height->second, PlainFormat());
        }
        if (row >= sheet_.cells.size()) {
            return;
        }
        const std::vector<SheetCell>& line = sheet_.cells[row];
        for (size_t column = 0; column < line.size(); ++column) {
            const SheetCell& cell = line[column];
            lxw_format* format = cell.fill.IsNone() ? PlainFormat() : FillFormat(cell.fill);
            const lxw_col_t col = static_cast<lxw_col_t>(column);
            if (cell.hasText) {
                worksheet_write_string(worksheet, row, col, cell.text.c_str(), format);
            } else if (!cell.fill.IsNone()) {
                // A blank cell carries the fill alone; a cell with neither text nor fill is left
                // out of the file.
                worksheet_write_blank(worksheet, row, col, format);
            }
        }
    }

    lxw_format* NewFontFormat() {
        lxw_format* format = workbook_add_format(workbook_);
        format_set_font_name(format, sheet_.font.name.c_str());
        format_set_font_size(format, sheet_.font.size);
        if (sheet_.font.bold)
            format_set_bold(format);
        if (sheet_.font.italic)
            format_set_italic(format);
        return format;
    }

    // Made on first use and then shared by columns, rows and cells without a fill.
    lxw_format* PlainFormat() {
        if (!plain_) {
            plain_ = NewFontFormat();
        }
        return plain_;
    }

    // Cells with equal fills share one format; otherwise the workbook would gain a format for each
    // filled cell.
    lxw_format* FillFormat(const CellFill& fill) {
        auto it = fills_.find(fill);
        if (it != fills_.end()) {
            return it->second;
        }
        lxw_format* format = NewFontFormat();
        if (fill.pattern != kPatternNone) {
            format_set_pattern(format, static_cast<uint8_t>(fill.pattern));
        }
        // In a solid fill the cell's colour is the fill's foreground; the pattern colour
        // is its background, which Excel leaves automatic unless it is set.
        if (int32_t rgb = PaletteColor(fill.colorIndex); rgb >= 0) {
            // A negative result leaves the colour unset, whereas 0 is black and is set.
            format_set_fg_color(format, static_cast<lxw_color_t>(rgb));
        }
        if (int32_t rgb = PaletteColor(fill.patternColorIndex); rgb >= 0) {
            format_set_bg_color(format, static_cast<lxw_color_t>(rgb));
        }
        fills_.emplace(fill, format);
        return format;
    }

    lxw_workbook* workbook_;
    const SheetModel& sheet_;
    lxw_format* plain_ = nullptr;
    std::map<CellFill, lxw_format*> fills_;
};

}  // namespace

void SaveXlsx(const SheetModel& sheet, const std::string& fileName) {
    // Declared before the workbook handle, so that on a failure the workbook is freed first and
    // its file removed after.
    TemporaryFile temporary(fileName);
    lxw_workbook_options options = {};
    options.constant_memory = kXlsxConstantMemory;
    WorkbookHandle workbook(workbook_new_opt(temporary.path().c_str(), &options));
    if (!workbook) {
        Fail(fileName, "the workbook could not be created");
    }
    SheetWriter(workbook.get(), sheet).Write(fileName);

    // Cleared so that an error left by an earlier call is not added to the reason below.
    errno = 0;
    // workbook_close frees the workbook whether or not it succeeds, so the handle must give it up
    // first or it would be freed twice.
    const lxw_error result = workbook_close(workbook.release());
    const int error = errno;
    if (result != LXW_NO_ERROR) {
        std::string reason = lxw_strerror(result);
        if (error != 0) {
            reason += " (" + ErrnoText(error) + ")";
        }
        Fail(fileName, reason);
    }
    // Checked before the rename, so a package that fails the check never replaces an existing
    // file.
    if (std::string problem = CheckXmlPackage(temporary.path()); !problem.empty()) {
        Fail(fileName, problem);
    }
    if (std::rename(temporary.path().c_str(), fileName.c_str()) != 0) {
        FailWith(fileName, errno);
    }
    // The temporary name is gone after the rename, so there is nothing left to remove.
    temporary.Keep();
}

}  // namespace quorrel
