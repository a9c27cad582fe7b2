// SPDX-License-Identifier: GPL-3.0-or-later
// A list view held in plain vectors, for the export's tests.
#pragma once

#include <string>
#include <vector>

#include "export/export_view.h"

namespace quorrel::testing {

// Serves the export a list view out of plain vectors that a test fills in directly, and keeps the
// messages the export shows so that the test can read them back. Each row holds its own list of
// sub-items, so rows may differ in length from one another and from the column count.
struct TableRow {
    std::string caption;
    std::vector<std::string> subItems;
};

struct TableView : ExportView {
    ExportFont font{9, "Tahoma"};
    std::vector<std::pair<std::string, int>> columns;  // caption, width
    std::vector<TableRow> rows;

    int FontSize() const override { return font.size; }
    std::string FontName() const override { return font.name; }
    size_t ColumnCount() const override { return columns.size(); }
    // Here and below, at() throws std::out_of_range on a bad index, so an export that reads too
    // far breaks the test.
    std::string ColumnCaption(size_t c) const override { return columns.at(c).first; }
    int ColumnWidth(size_t c) const override { return columns.at(c).second; }
    size_t RowCount() const override { return rows.size(); }
    std::string RowCaption(size_t r) const override { return rows.at(r).caption; }
    size_t SubItemCount(size_t r) const override { return rows.at(r).subItems.size(); }
    std::string SubItemText(size_t r, size_t k) const override { return rows.at(r).subItems.at(k); }
};

struct RecordingUi : ExportUi {
    std::vector<std::pair<std::string, std::string>> messages;  // text, caption
    void ShowMessage(const std::string& text, const std::string& caption) override {
        messages.emplace_back(text, caption);
    }
};

}  // namespace quorrel::testing
