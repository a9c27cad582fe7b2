// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a view as the user sees it: sorted and searched rows, in their order. Without
// a sort order or a search text the rows are the designed ones, unchanged.
#pragma once

#include "app/models/sorted_view_model.h"
#include "export/export_view.h"

namespace quorrel {

// Reads `designed` (the export's view of the designed rows) through the sorted view's rows.
// The captions and cells stay as the designed view writes them: they are data, and are not
// translated.
class ShownRowsExportView : public ExportView {
public:
    ShownRowsExportView(const ExportView& designed, const SortedViewModel& shown)
        : designed_(designed), shown_(shown) {}

    int FontSize() const override { return designed_.FontSize(); }
    std::string FontName() const override { return designed_.FontName(); }
    size_t ColumnCount() const override { return designed_.ColumnCount(); }
    std::string ColumnCaption(size_t column) const override {
        return designed_.ColumnCaption(column);
    }
    int ColumnWidth(size_t column) const override { return designed_.ColumnWidth(column); }
    size_t RowCount() const override { return static_cast<size_t>(shown_.rowCount()); }
    std::string RowCaption(size_t row) const override {
        const int designedRow = DesignedRow(row);
        return designedRow < 0 ? std::string() : designed_.RowCaption(designedRow);
    }
    size_t SubItemCount(size_t row) const override {
        const int designedRow = DesignedRow(row);
        return designedRow < 0 ? 0 : designed_.SubItemCount(designedRow);
    }
    std::string SubItemText(size_t row, size_t subItem) const override {
        const int designedRow = DesignedRow(row);
        return designedRow < 0 ? std::string() : designed_.SubItemText(designedRow, subItem);
    }

private:
    int DesignedRow(size_t row) const { return shown_.DesignedRow(static_cast<int>(row)); }

    const ExportView& designed_;
    const SortedViewModel& shown_;
};

}  // namespace quorrel
