// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view_sorting.h"

#include <QHeaderView>
#include <QTableView>

namespace quorrel {

SortedView::SortedView(QTableView* view, QAbstractItemModel& designed,
                       std::unique_ptr<ViewRowSource> rows, QObject* parent)
    : QObject(parent), view_(view), rows_(std::move(rows)) {
    model_ = new SortedViewModel(designed, *rows_, this);
    view_->setModel(model_);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &SortedView::HeaderClicked);
}

SortedView::~SortedView() = default;

void SortedView::SetSortOrder(int column, Qt::SortOrder order) {
    model_->SetSortOrder(column, order);
    view_->horizontalHeader()->setSortIndicator(model_->sortColumn(), model_->sortOrder());
}

void SortedView::HeaderClicked(int section) {
    if (section != model_->sortColumn())
        SetSortOrder(section, Qt::AscendingOrder);
    else if (model_->sortOrder() == Qt::AscendingOrder)
        SetSortOrder(section, Qt::DescendingOrder);
    else
        SetSortOrder(-1, Qt::AscendingOrder);
}

}  // namespace quorrel
