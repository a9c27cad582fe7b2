// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/models/record_table_model.h"

#include <algorithm>

#include "app/qt_text.h"
#include "sightings/view_texts.h"

namespace quorrel {

// Presents the session's record log as table rows, reading each cell from the log on demand. A
// row's id is firstId_ plus its position, and both firstId_ and announced_ move only in SyncRows
// and Reset, so between those calls the view's row count may differ from the log's size.
RecordTableModel::RecordTableModel(const SightingsSession& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session) {}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : announced_;
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kRecordColumns.size());
}

// A row still announced may have left the log already, until the next SyncRows tells the
// view: it shows nothing meanwhile.
QString RecordTableModel::CellText(int row, int column) const {
    if (row < 0 || row >= announced_)
        return {};
    const RecordLog& log = session_.records();
    const uint64_t id = firstId_ + static_cast<uint64_t>(row);
    // With firstId_ 100 and dropped() now 105, row 3 is id 103 and stays blank, while row 7 is id
    // 107, reads log[2] and is numbered 108.
    if (id < log.dropped() || id - log.dropped() >= log.size())
        return {};
    return FromBytes(RecordCellText(log[static_cast<size_t>(id - log.dropped())], id + 1,
                                    static_cast<size_t>(column), session_.regional()));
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
    const RecordLog& log = session_.records();
    const uint64_t dropped = log.dropped();
    const uint64_t end = dropped + log.size();  // the id after the newest row
    // An emptied log numbers from 1 again.
    if (dropped < firstId_ || end < firstId_ + static_cast<uint64_t>(announced_)) {
        Reset();
        return;
    }
    if (dropped > firstId_) {
        // Capped at the rows the view knows of: with firstId_ 0, announced_ 10 and dropped 25, ten
        // rows are removed and firstId_ reaches 10 before it is set to 25 below.
        const uint64_t gone = std::min<uint64_t>(dropped - firstId_, uint64_t(announced_));
        if (gone > 0) {
            beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
            firstId_ += gone;
            announced_ -= static_cast<int>(gone);
            endRemoveRows();
        }
        // Rows that came and left between two frames were never shown.
        firstId_ = dropped;
    }
    // Never less than announced_ here, because the check at the top sent a log that ends before
    // the last announced row to Reset.
    const int now = static_cast<int>(end - firstId_);
    if (now > announced_) {
        beginInsertRows({}, announced_, now - 1);
        announced_ = now;
        endInsertRows();
    }
}

void RecordTableModel::Reset() {
    beginResetModel();
    firstId_ = session_.records().dropped();
    announced_ = static_cast<int>(session_.records().size());
    endResetModel();
}

}  // namespace quorrel
