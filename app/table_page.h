// SPDX-License-Identifier: GPL-3.0-or-later
// A page of its own after the designed ones, holding one table laid out as the designed views
// are: the same margins, row height and selection, so that the added pages look like theirs.
#pragma once

#include <QString>

class QTabWidget;
class QTableView;
class QWidget;

namespace quorrel {

struct TablePage {
    QWidget* page = nullptr;
    QTableView* view = nullptr;
};

// What every list of the window shares: rows selected whole, one at a time, not edited, of
// one fixed height, with no row numbers and no wrapped text.
void SetUpListView(QTableView* view);

// Adds the page to `pages` under `title`; the object names let the tests find both.
TablePage AddTablePage(QTabWidget* pages, const QString& title, const QString& pageName,
                       const QString& viewName);

}  // namespace quorrel
