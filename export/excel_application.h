// SPDX-License-Identifier: GPL-3.0-or-later
// An in-process spreadsheet server that answers to "Excel.Application" with the part of
// Excel's object model that the export drives, and saves real .xlsx workbooks.
//
// Members: Application.Visible, .Workbooks, .ActiveWorkbook, .Selection, .Columns(i),
// .Rows(i), .Quit; Workbooks.Add; Workbook.Sheets(i), .SaveAs(fileName); Worksheet.Select,
// .Cells, .Cells(row, column); Range.Select, .Value, .Font, .Interior, .ColumnWidth,
// .RowHeight; Font.Size, .Name, .FontStyle; Interior.ColorIndex, .Pattern,
// .PatternColorIndex. Any other name fails as an unknown name. Fonts apply to the whole
// sheet, values and fills to single cells.
#pragma once

#include <memory>

#include "export/automation.h"

namespace quorrel {

inline constexpr char kExcelProgId[] = "Excel.Application";

std::shared_ptr<Dispatch> CreateExcelApplication();

}  // namespace quorrel
