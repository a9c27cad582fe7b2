// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/stats_export_view.h"

#include "export/valid_utf8.h"
#include "sightings/view_texts.h"

namespace quorrel {

// Hands the session's statistics rows to the export as text. Row count and cells are read from
// session_ at each call, and a cell is reached through the list of shown rows, so a row index must
// be below the count at that moment.
StatsExportView::StatsExportView(const SightingsSession& session, RegionalSettings regional,
                                 ExportFont font, std::vector<int> columnWidths)
    : session_(session),
      regional_(std::move(regional)),
      font_(std::move(font)),
      widths_(std::move(columnWidths)) {}

size_t StatsExportView::ColumnCount() const {
    return kStatsColumns.size();
}

std::string StatsExportView::ColumnCaption(size_t column) const {
    return kStatsColumns[column].caption;
}

// Given widths {50, 60}, columns 0 and 1 take those and column 2 its designed width.
int StatsExportView::ColumnWidth(size_t column) const {
    return column < widths_.size() ? widths_[column] : kStatsColumns[column].width;
}

size_t StatsExportView::RowCount() const {
    return session_.statsRows().size();
}

// Column 0 is the row's caption and no sub-item.
size_t StatsExportView::SubItemCount(size_t) const {
    return kStatsColumns.size() - 1;
}

// The name holds the advertiser's own bytes; it is shown, and exported, as UTF-8.
std::string StatsExportView::Cell(size_t row, size_t column) const {
    // RecordAt turns the position among the shown rows into an index of the table.
    const SightingRecord& record = session_.table()[session_.statsRows().RecordAt(row)];
    return ValidUtf8(StatsCellText(record, row + 1, column, regional_));
}

std::vector<int> DesignedStatsWidths() {
    std::vector<int> widths;
    for (const ViewColumn& column : kStatsColumns) {
        widths.push_back(column.width);
    }
    return widths;
}

}  // namespace quorrel
