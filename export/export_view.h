// SPDX-License-Identifier: GPL-3.0-or-later
// What the export reads from a list view, asked afresh at each step, and what it shows the
// user. The window implements them over its widgets; the adapters in stats_export_view.h
// and record_export_view.h implement the view over the core's rows.
#pragma once

#include <cstddef>
#include <string>

namespace quorrel {

// Texts are UTF-8; the view's first column is each row's caption and the further columns
// are its sub-items.
class ExportView {
public:
    virtual ~ExportView() = default;
    virtual int FontSize() const = 0;  // points
    virtual std::string FontName() const = 0;
    virtual size_t ColumnCount() const = 0;
    virtual std::string ColumnCaption(size_t column) const = 0;
    virtual int ColumnWidth(size_t column) const = 0;  // pixels
    virtual size_t RowCount() const = 0;
    virtual std::string RowCaption(size_t row) const = 0;
    virtual size_t SubItemCount(size_t row) const = 0;
    virtual std::string SubItemText(size_t row, size_t subItem) const = 0;
};

class ExportUi {
public:
    virtual ~ExportUi() = default;
    // A message box with the error icon and an OK button.
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
};

// The font that a view is shown in.
struct ExportFont {
    int size = 9;
    std::string name;
};

}  // namespace quorrel
