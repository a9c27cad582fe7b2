// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_table_model.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

#include "app/qt_text.h"
#include "app/sensor_reader.h"
#include "app/sensor_value_names.h"
#include "decode/hex_text.h"
#include "sightings/time_text.h"

namespace quorrel {

namespace {

// The captions are Chinese as the designed views' are; the sorted view translates them in
// the views' context.
const char* const kCaptions[SensorTableModel::kColumnCount] = {
    QT_TRANSLATE_NOOP("ViewColumns", "MAC"),  QT_TRANSLATE_NOOP("ViewColumns", "品牌"),
    QT_TRANSLATE_NOOP("ViewColumns", "型号"), QT_TRANSLATE_NOOP("ViewColumns", "读数"),
    QT_TRANSLATE_NOOP("ViewColumns", "电量"), QT_TRANSLATE_NOOP("ViewColumns", "最后读数"),
};

// Compares only the first five characters, so a longer key that begins with them counts as well.
bool IsFahrenheitTwin(const SensorValue& value) {
    return std::strncmp(value.key, "tempf", 5) == 0;
}

// Packs the six bytes with the first as the most significant, so that comparing numbers compares
// addresses byte by byte. They fill 48 bits, so the result is never negative. Text that does not
// parse gives 0.
int64_t AddressNumber(const std::string& address) {
    uint8_t bytes[6];
    if (!ParseAddressText(address, bytes))
        return 0;
    int64_t number = 0;
    for (uint8_t byte : bytes)
        number = (number << 8) | byte;
    return number;
}

}  // namespace

// Booleans are answered here because SensorValueText would give an untranslated "yes" or "no";
// other values take its text unchanged.
QString SensorValueDisplay(const SensorValue& value) {
    if (value.isBool)
        return value.number != 0 ? QCoreApplication::translate("SensorValues", "是")
                                 : QCoreApplication::translate("SensorValues", "否");
    return FromBytes(SensorValueText(value));
}

QString SensorReadingsText(const std::vector<SensorValue>& values) {
    QStringList parts;
    for (const SensorValue& value : values) {
        // The battery has a column of its own.
        if (IsFahrenheitTwin(value) || std::strcmp(value.key, "batt") == 0)
            continue;
        parts << SensorValueName(value.key) + QLatin1Char(' ') + SensorValueDisplay(value);
    }
    return parts.join(QStringLiteral(" · "));
}

SensorTableModel::SensorTableModel(std::shared_ptr<SensorRows> rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)) {}

// Reports the rows already announced to the view, not the current size of the shared rows, which
// can grow between two calls of Sync. A valid parent gets 0 because table cells have no children.
int SensorTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int SensorTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QString SensorTableModel::CellText(int row, int column) const {
    if (row < 0 || row >= shown_)
        return {};
    const SensorRow& sensor = (*rows_)[size_t(row)];
    switch (column) {
        case kAddress:
            return FromBytes(sensor.address);
        case kBrand:
            return FromBytes(sensor.brand);
        case kModel:
            return FromBytes(sensor.model);
        case kReadings:
            // The encrypted notice appears only when no values were ever read; a sensor whose
            // latest advert was unreadable keeps showing its earlier values.
            if (sensor.values.empty() && sensor.encrypted)
                return QCoreApplication::translate("SensorValues", "已加密");
            return SensorReadingsText(sensor.values);
        case kBattery: {
            const SensorValue* battery = FindSensorValue(sensor.values, "batt");
            return battery ? SensorValueDisplay(*battery) : QString();
        }
        case kLastReading:
            return FromBytes(TimeText(sensor.lastReadingSeconds));
        default:
            return {};
    }
}

QVariant SensorTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // A sensor with many values says more than its column shows: the whole line at the mouse.
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && index.column() == kReadings))
        return CellText(index.row(), index.column());
    return {};
}

QVariant SensorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount)
        return {};
    return QString::fromUtf8(kCaptions[section]);
}

// Announces new rows first, then changes to old ones. With 3 rows shown, 5 held and rows 1, 3 and
// 4 changed, it inserts 3 to 4 and signals a data change for row 1 alone.
void SensorTableModel::Sync() {
    const std::vector<size_t> changed = rows_->TakeChanged();
    const int before = shown_;
    const int now = int(rows_->size());
    if (now > before) {
        beginInsertRows({}, before, now - 1);
        // The count must change between the begin and end calls, as Qt expects rowCount to give
        // the old value before and the new one after.
        shown_ = now;
        endInsertRows();
    }
    // Rows just inserted are read fresh; the others are repainted.
    for (size_t row : changed) {
        if (int(row) < before)
            emit dataChanged(index(int(row), 0), index(int(row), kColumnCount - 1),
                             {Qt::DisplayRole});
    }
}

// Emptying the rows inside the reset keeps views from reading places that no longer exist. The
// pending changes go with them, so the next Sync starts from nothing.
void SensorTableModel::Clear() {
    beginResetModel();
    rows_->Clear();
    shown_ = 0;
    endResetModel();
}

void SensorTableModel::Forget(const std::vector<std::string>& addresses) {
    // A reset makes attached views drop their selection and current cell, so it is skipped when
    // none of the addresses has a row.
    if (std::none_of(addresses.begin(), addresses.end(),
                     [this](const std::string& address) { return rows_->RowOf(address) >= 0; }))
        return;
    beginResetModel();
    rows_->Forget(addresses);
    // This also takes in rows that arrived since the last Sync. They stay listed as changed, so
    // the next Sync signals them as data changes rather than inserting them twice.
    shown_ = int(rows_->size());
    endResetModel();
}

// The comparison is made on the unsigned id before narrowing, so a huge id cannot wrap into a
// valid row. An id past the end, such as one kept from before a Clear, gives -1.
int SensorRowSource::SourceRowOf(uint64_t id) const {
    return id < static_cast<uint64_t>(model_.rowCount()) ? static_cast<int>(id) : -1;
}

// Address, battery and time sort by number with the text left empty. The remaining columns share
// the number 0 and carry case-folded text, so upper and lower case sort together.
SortValue SensorRowSource::ValueOf(uint64_t id, int column) const {
    if (SourceRowOf(id) < 0)
        return {};
    const SensorRow& sensor = model_.rows()[id];
    switch (column) {
        case SensorTableModel::kAddress:
            return {AddressNumber(sensor.address), {}};
        case SensorTableModel::kBattery: {
            const SensorValue* battery = FindSensorValue(sensor.values, "batt");
            // A sensor without a battery reading sorts below every one that has it.
            return {battery ? int64_t(battery->number * 100) : -1, {}};
        }
        case SensorTableModel::kLastReading:
            return {sensor.lastReadingSeconds, {}};
        default:
            return {0, ToBytes(model_.CellText(int(id), column).toCaseFolded())};
    }
}

// Looks at what the cells display, so readings and battery are not searched. An empty text is
// contained in any cell and matches every existing row.
bool SensorRowSource::Matches(uint64_t id, const QString& text) const {
    if (SourceRowOf(id) < 0)
        return false;
    for (int column :
         {SensorTableModel::kAddress, SensorTableModel::kBrand, SensorTableModel::kModel}) {
        if (model_.CellText(int(id), column).contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace quorrel
