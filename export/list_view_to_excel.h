// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a list view to a spreadsheet file by driving the "Excel.Application" automation
// server cell by cell, and the small pieces the export button needs around it.
#pragma once

#include <string>

#include "export/export_view.h"

namespace quorrel {

inline constexpr char kExcelMissingMessage[] = "启动 Excel 出错, 可能是没有安装Excel.";
inline constexpr char kExcelMissingCaption[] = "ListView2Excel";
inline constexpr char kChooseViewMessage[] = "请选择要导出的视图";

// Exports `view` to `fileName` (UTF-8). When the server cannot be started it shows
// kExcelMissingMessage through `ui` and returns; every later failure throws AutomationError
// and the export stops where it is, without saving and without telling the server to quit.
//
// The view is read while the export runs; the caller keeps it unchanged until the call
// returns, which holds for a caller that handles reports on the same thread.
//
// A view without rows still gets its header row and the height of row 2, and is saved.
void ListView2Excel(ExportView& view, const std::string& fileName, ExportUi& ui);

// The save dialog's default extension: the file written is an .xlsx workbook.
inline constexpr char kDefaultExportExtension[] = "xlsx";
inline const char* DefaultExportExtension() {
    return kDefaultExportExtension;
}

// Which view the export button writes, by the active page of the window's page control.
enum class ExportPage { Statistics, Records, None };
ExportPage ExportPageOf(int activePageIndex);

}  // namespace quorrel
