// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/record_export_view.h"

#include "sightings/view_texts.h"

namespace quorrel {

RecordExportView::RecordExportView(const RecordLog& log, RegionalSettings regional, ExportFont font,
                                   std::vector<int> columnWidths)
    : log_(log),
      regional_(std::move(regional)),
      font_(std::move(font)),
      widths_(std::move(columnWidths)) {}

size_t RecordExportView::ColumnCount() const {
    return kRecordColumns.size();
}

std::string RecordExportView::ColumnCaption(size_t column) const {
    return kRecordColumns[column].caption;
}

int RecordExportView::ColumnWidth(size_t column) const {
    return column < widths_.size() ? widths_[column] : kRecordColumns[column].width;
}

size_t RecordExportView::SubItemCount(size_t) const {
    return kRecordColumns.size() - 1;
}

// Every text of a record row is made of digits, letters and separators of our own, so it
// needs no conversion. A log that keeps only its newest rows numbers them as the view does,
// counting the rows that left before them.
std::string RecordExportView::Cell(size_t row, size_t column) const {
    return RecordCellText(log_[row], log_.dropped() + row + 1, column, regional_);
}

std::vector<int> DesignedRecordWidths() {
    std::vector<int> widths;
    for (const ViewColumn& column : kRecordColumns) {
        widths.push_back(column.width);
    }
    return widths;
}

}  // namespace quorrel
