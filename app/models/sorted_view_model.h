// SPDX-License-Identifier: GPL-3.0-or-later
// A view's rows as the user asked to see them: sorted by a column and narrowed by a search
// text, over the designed model. Without either it passes the designed model through
// unchanged, signal for signal.
#pragma once

#include <QAbstractTableModel>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "app/models/id_window.h"
#include "app/models/ordered_row_index.h"
#include "app/models/view_row_source.h"

namespace quorrel {

// Sorted or searched, a report only marks its row; the rows marked are moved to their
// places once per frame (Flush), each in O(log n), and the view learns of it in one layout
// change that keeps the selection. Rows that leave the designed view (the oldest record rows
// beyond its bound) are marked as well and leave the order the same way. The designed model's
// column 0 (the row number) keeps numbering the designed order.
class SortedViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFlushIntervalMs = 40;

    SortedViewModel(QAbstractItemModel& designed, ViewRowSource& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // `column` -1 is the designed order.
    void SetSortOrder(int column, Qt::SortOrder order);
    void SetSearchText(const QString& text);
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return order_; }
    const QString& searchText() const { return search_; }

    // The designed model's row shown in `row`, or -1; and the reverse.
    int DesignedRow(int row) const;
    int RowOfDesigned(int designedRow) const;

    // Moves the rows marked since the last call to their places now.
    void Flush();
    // The ids for which something is kept beside the order, for the tests.
    size_t IdsHeld() const { return std::max(index_.IdsHeld(), isMarked_.size()); }

private:
    bool Ordered() const { return sortColumn_ >= 0 || !search_.isEmpty(); }
    uint64_t IdAtRow(int row) const;
    int RowOfId(uint64_t id) const;
    bool Wanted(uint64_t id) const;
    void Mark(int firstDesigned, int lastDesigned);
    void Rebuild();
    void ApplyMarked();
    // Lets go of what is kept for the rows that left the designed view for good.
    void DropLeftRows();
    void RepaintAll();
    // Runs `change` between the layout signals, carrying every persistent index (the
    // selection among them) to the row of the same id.
    template <typename Change>
    void ChangeLayout(Change change);
    void ConnectDesigned();

    QAbstractItemModel& designed_;
    ViewRowSource& rows_;
    OrderedRowIndex index_;
    int sortColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    QString search_;
    std::vector<uint64_t> marked_;
    IdWindow<uint8_t> isMarked_;
    bool repaint_ = false;
    QTimer flushTimer_;
};

}  // namespace quorrel
