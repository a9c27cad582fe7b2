// SPDX-License-Identifier: GPL-3.0-or-later
// The Rooms view: one row per advertiser two or more gateways hear, with its address, its
// name, its room and the smoothed RSSI in each gateway's column, as a Qt item model over the
// rows the room choice gives. Each refresh changes the rows in place, so that a selected row
// stays selected while the fleet's reports come.
#pragma once

#include <QAbstractTableModel>

#include "rooms/rooms_rows.h"

namespace quorrel {

class RoomsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The gateways' columns follow the room's.
    enum Column { kAddress, kName, kRoom, kFirstGateway };
    // A cell's value for sorting: the RSSI as a number, below every RSSI where a gateway does
    // not hear the advertiser, the text otherwise.
    static constexpr int kSortRole = Qt::UserRole;

    explicit RoomsTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Shows `rows`, which are by key as BuildRoomsRows gives them: rows that stay keep
    // their place, the ones gone are removed and new ones inserted. A new set of gateways
    // changes the columns and resets the model.
    void Show(RoomsRows rows);
    const RoomsRows& rows() const { return rows_; }
    QString CellText(int row, int column) const;

private:
    void Merge(std::vector<RoomsRow>& next);

    RoomsRows rows_;
};

}  // namespace quorrel
