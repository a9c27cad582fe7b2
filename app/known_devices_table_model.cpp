// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/known_devices_table_model.h"

#include <QCoreApplication>
#include <QStringList>

#include "alerts/alert_tap.h"
#include "app/known_device_states.h"
#include "app/qt_text.h"
#include "app/sensor_rows.h"
#include "app/sensor_table_model.h"
#include "app/sensor_value_names.h"
#include "sightings/time_text.h"

namespace quorrel {

namespace {

// The captions are Chinese as the designed views' are, translated in the views' context.
const char* const kCaptions[KnownDevicesTableModel::kColumnCount] = {
    QT_TRANSLATE_NOOP("ViewColumns", "名称"),     QT_TRANSLATE_NOOP("ViewColumns", "在场"),
    QT_TRANSLATE_NOOP("ViewColumns", "最后听到"), QT_TRANSLATE_NOOP("ViewColumns", "最后地址"),
    QT_TRANSLATE_NOOP("ViewColumns", "RSSI"),     QT_TRANSLATE_NOOP("ViewColumns", "读数"),
    QT_TRANSLATE_NOOP("ViewColumns", "告警"),
};

// The values as the Sensors tab writes them, and the battery after them: this page has no
// column of its own for it.
QString ValuesText(const std::vector<SensorValue>& values) {
    QString text = SensorReadingsText(values);
    if (const SensorValue* battery = FindSensorValue(values, "batt")) {
        // The separator goes in only after other values, so a device that sent nothing but its
        // battery level shows it without a leading dot.
        if (!text.isEmpty())
            text += QStringLiteral(" · ");
        text += SensorValueName(battery->key) + QLatin1Char(' ') + SensorValueDisplay(*battery);
    }
    return text;
}

}  // namespace

KnownDevicesTableModel::KnownDevicesTableModel(const KnownDeviceStates& states,
                                               const AlertTap* alerts, QObject* parent)
    : QAbstractTableModel(parent), states_(states), alerts_(alerts) {}

int KnownDevicesTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children, hence 0. The states
    // are sized once from the register when the tap is built, so rows are never inserted or
    // removed here.
    return parent.isValid() ? 0 : static_cast<int>(states_.states().size());
}

int KnownDevicesTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

// Tells two quiet cases apart: a device without alert rules gets an empty cell, one whose rules
// all fail to hold gets "无". With a null `alerts_` no rule counts as holding.
QString KnownDevicesTableModel::AlertsText(size_t device) const {
    const KnownDevice& known = states_.known().devices()[device];
    if (known.alerts.empty())
        return {};
    QStringList active;
    for (size_t rule = 0; rule < known.alerts.size(); ++rule) {
        // An alert is looked up by position, the device's in the register and the rule's in its
        // `alerts`, so both indexes must keep the register's order.
        if (alerts_ && alerts_->Active(device, rule))
            active << FromBytes(known.alerts[rule].text);
    }
    if (active.isEmpty())
        return QCoreApplication::translate("KnownDevices", "无");
    return active.join(QStringLiteral(" · "));
}

// `row` indexes the states and the register's devices alike and is not checked here; `data` checks
// it first.
QString KnownDevicesTableModel::CellText(int row, int column) const {
    const size_t device = static_cast<size_t>(row);
    const KnownDeviceState& state = states_.states()[device];
    switch (column) {
        case kName:
            return FromBytes(states_.known().devices()[device].name);
        case kPresent:
            return states_.Present(device) ? QCoreApplication::translate("KnownDevices", "在")
                                           : QCoreApplication::translate("KnownDevices", "不在");
        case kLastHeard:
            // Microseconds to whole seconds: 1700000000500000 becomes 1700000000, the half second
            // dropped.
            return state.heard ? FromBytes(TimeText(state.lastHeardUs / 1000000)) : QString();
        case kAddress:
            return FromBytes(state.address);
        case kRssi:
            // Until the first report `rssi` is still its initial 0, which would read as a real
            // measurement, so the cell stays blank.
            return state.heard ? QString::number(state.rssi) : QString();
        case kValues:
            return ValuesText(state.values);
        case kAlerts:
            return AlertsText(device);
        default:
            return {};
    }
}

QVariant KnownDevicesTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(index.row(), index.column());
    // Numbers must not be sorted as text: "-65" comes before "-70" as text, though -70 is the
    // lower value.
    if (role == kSortRole) {
        const KnownDeviceState& state = states_.states()[size_t(index.row())];
        // -1 puts a device never heard before every time since 1970, so it comes first in
        // ascending order; -1000 does the same for the RSSI.
        if (index.column() == kLastHeard)
            return qlonglong(state.heard ? state.lastHeardUs : -1);
        if (index.column() == kRssi)
            return state.heard ? state.rssi : -1000;
        return CellText(index.row(), index.column());
    }
    return {};
}

QVariant KnownDevicesTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount)
        return {};
    return QCoreApplication::translate("ViewColumns", kCaptions[section]);
}

void KnownDevicesTableModel::Refresh() {
    // Without rows the last index would be for row -1, which is invalid. `kSortRole` is announced
    // too because the page's proxy sorts by it.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1),
                         {Qt::DisplayRole, kSortRole});
}

}  // namespace quorrel
