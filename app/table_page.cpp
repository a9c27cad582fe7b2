// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/table_page.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace quorrel {

void SetUpListView(QTableView* view) {
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(18);
    view->horizontalHeader()->setHighlightSections(false);
    view->setWordWrap(false);
}

TablePage AddTablePage(QTabWidget* pages, const QString& title, const QString& pageName,
                       const QString& viewName) {
    TablePage made;
    made.page = new QWidget;
    made.page->setObjectName(pageName);
    pages->addTab(made.page, title);
    // The margins of the designed views on their pages.
    auto* layout = new QVBoxLayout(made.page);
    layout->setContentsMargins(9, 1, 8, 3);
    QTableView* view = new QTableView(made.page);
    made.view = view;
    view->setObjectName(viewName);
    layout->addWidget(view);
    SetUpListView(view);
    return made;
}

}  // namespace quorrel
