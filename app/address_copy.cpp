// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/address_copy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTableView>

#include "app/models/sorted_view_model.h"
#include "app/models/stats_table_model.h"

namespace quorrel {

void AddressCopy::CopySelected() {
    const QModelIndexList selected = statsTable_.selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int row = shown_.DesignedRow(selected.first().row());
    if (row < 0 || stats_.rowCount() < 1 || row >= stats_.rowCount())
        return;

    QString compact = stats_.CellText(row, 1);
    for (QChar& c : compact) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = c.toLower();
    }
    compact.remove(QLatin1Char(':'));
    log_(compact);
    QGuiApplication::clipboard()->setText(compact);
    const QString remark = stats_.CellText(row, 8);
    if (!remark.isEmpty())
        log_(remark);
}

}  // namespace quorrel
