// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting a view by a click on a column header: ascending, descending, then back to the
// designed order, with the header's sort indicator showing which.
#pragma once

#include <QObject>
#include <memory>

#include "app/models/sorted_view_model.h"

class QTableView;

namespace quorrel {

// Puts a SortedViewModel between `view` and its designed model; set it up before the
// column widths, as a new model resets them.
class SortedView : public QObject {
    Q_OBJECT
public:
    SortedView(QTableView* view, QAbstractItemModel& designed, std::unique_ptr<ViewRowSource> rows,
               QObject* parent = nullptr);
    ~SortedView() override;

    SortedViewModel& model() { return *model_; }
    const SortedViewModel& model() const { return *model_; }
    // Sorts as a header click would, indicator included; `column` -1 is the designed order.
    void SetSortOrder(int column, Qt::SortOrder order);

private:
    void HeaderClicked(int section);

    QTableView* view_;
    std::unique_ptr<ViewRowSource> rows_;
    SortedViewModel* model_;
};

}  // namespace quorrel
