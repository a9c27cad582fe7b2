// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics view's rows as a Qt item model, following the session's StatsRows.
#pragma once

#include <QAbstractTableModel>

#include "sightings/sightings_session.h"

namespace quorrel {

// StatsRows tells about each inserted, removed or changed row, so the view updates only
// what changed and repaints once per frame, however many advertisers the table holds.
class StatsTableModel : public QAbstractTableModel, public StatsRowsListener {
    Q_OBJECT
public:
    explicit StatsTableModel(const SightingsSession& session, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The cell's text as the view shows it.
    QString CellText(int row, int column) const;

signals:
    // Around a rebuild of all rows (the filter changed, or Clear), so that the window can keep
    // the selected advertiser and the scroll position.
    void rowsAboutToBeRebuilt();
    void rowsRebuilt();

private:
    void BeginInsertRow(size_t row) override;
    void EndInsertRow() override;
    void BeginRemoveRow(size_t row) override;
    void EndRemoveRow() override;
    void RowChanged(size_t row) override;
    void BeginReset() override;
    void EndReset() override;

    void RenumberFrom(int row);

    const SightingsSession& session_;
    int changedRow_ = 0;  // the row being inserted or removed
};

}  // namespace quorrel
