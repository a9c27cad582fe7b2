// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/models/stats_table_model.h"

#include "app/qt_text.h"
#include "sightings/view_texts.h"

namespace quorrel {

StatsTableModel::StatsTableModel(const SightingsSession& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session) {}

int StatsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(session_.statsRows().size());
}

int StatsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kStatsColumns.size());
}

QString StatsTableModel::CellText(int row, int column) const {
    if (row < 0 || row >= rowCount())
        return {};
    const SightingRecord& record = session_.table()[session_.statsRows().RecordAt(row)];
    return FromBytes(StatsCellText(record, static_cast<size_t>(row) + 1,
                                   static_cast<size_t>(column), session_.regional()));
}

QVariant StatsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return CellText(index.row(), index.column());
}

QVariant StatsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section < 0 || section >= columnCount())
        return {};
    return QString::fromUtf8(kStatsColumns[section].caption);
}

void StatsTableModel::BeginInsertRow(size_t row) {
    changedRow_ = static_cast<int>(row);
    beginInsertRows({}, changedRow_, changedRow_);
}
void StatsTableModel::EndInsertRow() {
    endInsertRows();
    RenumberFrom(changedRow_ + 1);
}

void StatsTableModel::BeginRemoveRow(size_t row) {
    changedRow_ = static_cast<int>(row);
    beginRemoveRows({}, changedRow_, changedRow_);
}
void StatsTableModel::EndRemoveRow() {
    endRemoveRows();
    RenumberFrom(changedRow_);
}

// Rows are numbered by position: an insertion or removal renumbers every row after it.
void StatsTableModel::RenumberFrom(int row) {
    if (row < rowCount())
        emit dataChanged(index(row, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

void StatsTableModel::RowChanged(size_t row) {
    int r = static_cast<int>(row);
    emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::DisplayRole});
}

void StatsTableModel::BeginReset() {
    emit rowsAboutToBeRebuilt();
    beginResetModel();
}
void StatsTableModel::EndReset() {
    endResetModel();
    emit rowsRebuilt();
}

}  // namespace quorrel
