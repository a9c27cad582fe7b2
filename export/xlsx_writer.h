// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a worksheet to an Office Open XML workbook (.xlsx) through libxlsxwriter.
#pragma once

#include <stdexcept>
#include <string>

#include "export/sheet_model.h"

namespace quorrel {

class XlsxSaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `sheet` as the only worksheet of a new workbook at `fileName`. The workbook is
// written beside the target under a temporary name and then moved over it, so a failed save
// leaves an existing file as it was. Throws XlsxSaveError naming the file and the reason.
void SaveXlsx(const SheetModel& sheet, const std::string& fileName);

// libxlsxwriter's own constant-memory mode: rows go to a temporary file as they are
// written, which suits a sheet that is written once from top to bottom.
inline constexpr bool kXlsxConstantMemory = true;

}  // namespace quorrel
