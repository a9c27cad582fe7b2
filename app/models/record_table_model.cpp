// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/models/record_table_model.h"

#include "app/qt_text.h"
#include "sightings/view_texts.h"

namespace quorrel {

RecordTableModel::RecordTableModel(const SightingsSession& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session) {}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : announced_;
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kRecordColumns.size());
}

QString RecordTableModel::CellText(int row, int column) const {
    if (row < 0 || row >= announced_)
        return {};
    return FromBytes(RecordCellText(session_.records()[static_cast<size_t>(row)],
                                    static_cast<size_t>(row) + 1, static_cast<size_t>(column),
                                    session_.regional()));
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return CellText(index.row(), index.column());
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section < 0 || section >= columnCount())
        return {};
    return QString::fromUtf8(kRecordColumns[section].caption);
}

void RecordTableModel::SyncRows() {
    int now = static_cast<int>(session_.records().size());
    if (now < announced_) {
        Reset();
    } else if (now > announced_) {
        beginInsertRows({}, announced_, now - 1);
        announced_ = now;
        endInsertRows();
    }
}

void RecordTableModel::Reset() {
    beginResetModel();
    announced_ = static_cast<int>(session_.records().size());
    endResetModel();
}

}  // namespace quorrel
