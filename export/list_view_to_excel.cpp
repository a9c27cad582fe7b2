// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/list_view_to_excel.h"

#include <algorithm>

#include "export/automation_registry.h"
#include "export/excel_application.h"

namespace quorrel {

namespace {

// Excel's column width unit is about 2.6 pixels of the default font.
constexpr double kPixelsToColumnWidth = 0.38461538461538460;
// The widest column a sheet takes, in characters; Excel refuses a wider one and the export
// would stop without a file. A view column wider than 663 pixels, as a maximised window
// makes its last one, is exported this wide.
constexpr double kMaxColumnWidth = 255;
constexpr int kMissingColumnWidth = 100;
constexpr int32_t kHeaderRowHeight = 20;
constexpr int32_t kDataRowHeight = 16;
constexpr int32_t kHeaderColorIndex = 15;  // Excel's palette grey, C0C0C0
constexpr int32_t kPatternSolid = 1;
constexpr int32_t kColorIndexAutomatic = -4105;
constexpr char kRegularFontStyle[] = "常规";

int32_t SheetIndex(size_t zeroBased) {
    return static_cast<int32_t>(zeroBased + 1);
}

// Every object below the application and the sheet lives for one step only: each
// temporary handle is dropped at the end of its statement.
void SetSheetFont(const AutomationObject& app, ExportView& view) {
    app.GetObject("Selection").GetObject("Font").Put("Size", int32_t{view.FontSize()});
    app.GetObject("Selection").GetObject("Font").Put("Name", view.FontName());
    app.GetObject("Selection").GetObject("Font").Put("FontStyle", std::string(kRegularFontStyle));
}

void SetColumnWidths(const AutomationObject& app, ExportView& view) {
    for (size_t i = 0; i < std::max<size_t>(view.ColumnCount(), 1); ++i) {
        const int width = i < view.ColumnCount() ? view.ColumnWidth(i) : kMissingColumnWidth;
        app.GetObject("Columns", SheetIndex(i))
            .Put("ColumnWidth", std::min(width * kPixelsToColumnWidth, kMaxColumnWidth));
    }
}

void WriteHeaderRow(const AutomationObject& app, const AutomationObject& sheet, ExportView& view) {
    for (size_t c = 0; c < view.ColumnCount(); ++c) {
        app.GetObject("Rows", int32_t{1}).Put("RowHeight", kHeaderRowHeight);
        sheet.GetObject("Cells", int32_t{1}, SheetIndex(c)).Put("Value", view.ColumnCaption(c));
        AutomationObject interior =
            sheet.GetObject("Cells", int32_t{1}, SheetIndex(c)).GetObject("Interior");
        interior.Put("ColorIndex", kHeaderColorIndex);
        interior.Put("Pattern", kPatternSolid);
        interior.Put("PatternColorIndex", kColorIndexAutomatic);
    }
}

// The sheet gets at least one data row, so an empty view still sets the height of row 2;
// there is nothing to write into it.
void WriteDataRows(const AutomationObject& app, const AutomationObject& sheet, ExportView& view) {
    const size_t viewRows = view.RowCount();
    const size_t sheetRows = std::max<size_t>(viewRows, 1);
    for (size_t r = 0; r < sheetRows; ++r) {
        const int32_t sheetRow = SheetIndex(r + 1);
        app.GetObject("Rows", sheetRow).Put("RowHeight", kDataRowHeight);
        if (r >= viewRows) {
            continue;
        }
        sheet.GetObject("Cells", sheetRow, int32_t{1}).Put("Value", view.RowCaption(r));
        for (size_t k = 0; k < view.SubItemCount(r); ++k) {
            sheet.GetObject("Cells", sheetRow, SheetIndex(k + 1))
                .Put("Value", view.SubItemText(r, k));
        }
    }
}

}  // namespace

void ListView2Excel(ExportView& view, const std::string& fileName, ExportUi& ui) {
    AutomationObject app;
    try {
        app = CreateAutomationObject(kExcelProgId);
    } catch (const AutomationError&) {
        ui.ShowMessage(kExcelMissingMessage, kExcelMissingCaption);
        return;
    }
    app.Put("Visible", true);
    app.GetObject("Workbooks").Call("Add", int32_t{1});
    AutomationObject sheet = app.GetObject("ActiveWorkbook").GetObject("Sheets", int32_t{1});
    sheet.CallNoResult("Select");
    sheet.GetObject("Cells").CallNoResult("Select");
    SetSheetFont(app, view);
    sheet.GetObject("Cells", int32_t{1}, int32_t{1}).CallNoResult("Select");
    SetColumnWidths(app, view);
    WriteHeaderRow(app, sheet, view);
    WriteDataRows(app, sheet, view);
    app.GetObject("ActiveWorkbook").Call("SaveAs", fileName);
    app.Call("Quit");
    // The sheet is released before the application.
    sheet = AutomationObject();
    app = AutomationObject();
}

ExportPage ExportPageOf(int activePageIndex) {
    switch (activePageIndex) {
        case 0:
            return ExportPage::Statistics;
        case 1:
            return ExportPage::Records;
        default:
            return ExportPage::None;
    }
}

}  // namespace quorrel
