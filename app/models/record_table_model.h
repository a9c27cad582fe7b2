// SPDX-License-Identifier: GPL-3.0-or-later
// The record view's rows as a Qt item model over the session's RecordLog.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>

#include "sightings/sightings_session.h"

namespace quorrel {

// New rows are announced in batches (SyncRows, once per frame), not one by one: a report
// costs nothing here, and the view grows by one insertion per frame at most. Once the log
// keeps only its newest rows, the rows that left it since the last frame are announced in
// the same way, as one removal at the front; the rows that stay keep their numbers.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordTableModel(const SightingsSession& session, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString CellText(int row, int column) const;
    // The number, less one, of the row shown first: the rows that left before it.
    uint64_t FirstId() const { return firstId_; }

    // Announces the rows the log lost at its front and gained at its end since the last call.
    void SyncRows();
    // After the log was emptied.
    void Reset();

private:
    const SightingsSession& session_;
    uint64_t firstId_ = 0;
    int announced_ = 0;  // rows the view knows of
};

}  // namespace quorrel
