// SPDX-License-Identifier: GPL-3.0-or-later
// The Devices view: one row per device of the devices file, in the file's order, with whether
// it is present, when and from which address it was last heard, its RSSI, its latest values
// and which of its alerts hold now. Every refresh changes the cells in place, so a selected
// row stays selected.
#pragma once

#include <QAbstractTableModel>
namespace quorrel {

class AlertTap;
class KnownDeviceStates;

class KnownDevicesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kName, kPresent, kLastHeard, kAddress, kRssi, kValues, kAlerts, kColumnCount };
    // A cell's value for sorting: times and RSSI as numbers, the text otherwise.
    static constexpr int kSortRole = Qt::UserRole;

    // `states` and `alerts` are the pipeline's taps, which outlive the window. `alerts` may be
    // null: no device has alerts, or the program does not follow them.
    KnownDevicesTableModel(const KnownDeviceStates& states, const AlertTap* alerts,
                           QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString CellText(int row, int column) const;
    // The cells may have changed: presence moves with the clock alone.
    void Refresh();

private:
    QString AlertsText(size_t device) const;

    const KnownDeviceStates& states_;
    const AlertTap* alerts_;
};

}  // namespace quorrel
