// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a table the window shows beside the designed views (the Sensors tab, the Rooms
// tab): what the table shows, read through its own model, and the page that offers it to the
// export button under a name for the file.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "export/export_view.h"

class QTableView;
class QWidget;

namespace quorrel {

// Reads `view` as it stands at each call: its shown columns in their order on screen, with
// their header captions and widths, and its rows in the order and selection shown, each cell
// the text it shows. The view and its model stay unchanged while an export runs.
class TableExportView : public ExportView {
public:
    explicit TableExportView(const QTableView& view);

    int FontSize() const override;
    std::string FontName() const override;
    size_t ColumnCount() const override { return columns_.size(); }
    std::string ColumnCaption(size_t column) const override;
    int ColumnWidth(size_t column) const override;
    size_t RowCount() const override;
    std::string RowCaption(size_t row) const override { return Cell(row, 0); }
    size_t SubItemCount(size_t) const override {
        return columns_.empty() ? 0 : columns_.size() - 1;
    }
    std::string SubItemText(size_t row, size_t subItem) const override {
        return Cell(row, subItem + 1);
    }

private:
    std::string Cell(size_t row, size_t column) const;

    const QTableView& view_;
    std::vector<int> columns_;  // the model's columns that show, left to right
};

// A page of the window that the export button writes as its table: the file proposed is
// named after `name` ("sensors" gives quorrel-sensors-<time>.xlsx).
void OfferTableForExport(QWidget* page, QTableView* view, const char* name);

struct OfferedTable {
    const QTableView* view = nullptr;
    QString name;
};
// The table `page` offers, if it offers one.
std::optional<OfferedTable> TableOfferedBy(const QWidget* page);

}  // namespace quorrel
