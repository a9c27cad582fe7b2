// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a worksheet to an Office Open XML workbook (.xlsx) through libxlsxwriter.
#pragma once

#include <stdexcept>
#include <string>

#include "export/sheet_model.h"

namespace quorrel {

// "Cannot save "FILE": REASON", with its parts kept for a window that words them itself.
class XlsxSaveError : public std::runtime_error {
public:
    XlsxSaveError(const std::string& fileName, const std::string& reason, int errorNumber = 0)
        : std::runtime_error("Cannot save \"" + fileName + "\": " + reason),
          fileName_(fileName),
          reason_(reason),
          errorNumber_(errorNumber) {}
    const std::string& fileName() const { return fileName_; }
    const std::string& reason() const { return reason_; }
    // The system's error number when the reason is its text, else 0.
    int errorNumber() const { return errorNumber_; }

private:
    std::string fileName_;
    std::string reason_;
    int errorNumber_;
};

// Writes `sheet` as the only worksheet of a new workbook at `fileName`. The workbook is
// written beside the target under a temporary name and then moved over it, so a failed save
// leaves an existing file as it was. Throws XlsxSaveError naming the file and the reason.
void SaveXlsx(const SheetModel& sheet, const std::string& fileName);

// libxlsxwriter's own constant-memory mode: rows go to a temporary file as they are
// written, which suits a sheet that is written once from top to bottom.
inline constexpr bool kXlsxConstantMemory = true;

}  // namespace quorrel
