// SPDX-License-Identifier: GPL-3.0-or-later
// The record view's rows, as the export reads them.
#pragma once

#include <vector>

#include "export/export_view.h"
#include "sightings/record_log.h"
#include "sightings/regional_settings.h"

namespace quorrel {

// Reads the log's rows as they stand at each call, so the log must not grow or be cleared
// while an export runs (it runs to its end on the thread that handles the reports).
class RecordExportView : public ExportView {
public:
    // `columnWidths` are the pixel widths of the columns as shown; a missing one takes the
    // designed width.
    RecordExportView(const RecordLog& log, RegionalSettings regional, ExportFont font,
                     std::vector<int> columnWidths);

    int FontSize() const override { return font_.size; }
    std::string FontName() const override { return font_.name; }
    size_t ColumnCount() const override;
    std::string ColumnCaption(size_t column) const override;
    int ColumnWidth(size_t column) const override;
    size_t RowCount() const override { return log_.size(); }
    std::string RowCaption(size_t row) const override { return Cell(row, 0); }
    size_t SubItemCount(size_t row) const override;
    std::string SubItemText(size_t row, size_t subItem) const override {
        return Cell(row, subItem + 1);
    }

private:
    std::string Cell(size_t row, size_t column) const;

    const RecordLog& log_;
    RegionalSettings regional_;
    ExportFont font_;
    std::vector<int> widths_;
};

// The designed pixel widths of the record view's columns.
std::vector<int> DesignedRecordWidths();

}  // namespace quorrel
