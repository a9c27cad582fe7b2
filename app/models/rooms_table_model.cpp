// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/models/rooms_table_model.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

namespace quorrel {

namespace {

// Presents rows of address, name and room, followed by one RSSI column for each gateway. Show
// takes a complete new set of rows: a changed gateway list resets the model, while an unchanged
// one goes through Merge, which announces only the rows that came or went. Cells are then read
// from the stored rows by CellText, for display and for sorting the text columns.
QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The smoothed RSSI is a median, half a dB off a whole one for an even count of samples; the
// view shows whole dBm as every other view does.
QString RssiText(double rssi) {
    // Halves round away from zero, so -70.5 shows as -71.
    return QString::number(std::lround(rssi));
}

}  // namespace

RoomsTableModel::RoomsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int RoomsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.rows.size());
}

int RoomsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFirstGateway + int(rows_.gateways.size());
}

QString RoomsTableModel::CellText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const RoomsRow& shown = rows_.rows[size_t(row)];
    switch (column) {
        case kAddress:
            return Text(shown.address);
        case kName:
            return Text(shown.name);
        case kRoom:
            return Text(shown.room);
        default:
            break;
    }
    // The row's rssi must hold an entry for each gateway, in the order of the gateway list; only
    // the column was checked above.
    const std::optional<double>& rssi = shown.rssi[size_t(column - kFirstGateway)];
    return rssi ? RssiText(*rssi) : QString();
}

QVariant RoomsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int gateway = index.column() - kFirstGateway;
    switch (role) {
        case Qt::DisplayRole:
            return CellText(index.row(), index.column());
        case kSortRole:
            if (gateway >= 0) {
                const std::optional<double>& rssi =
                    rows_.rows[size_t(index.row())].rssi[size_t(gateway)];
                // Sorts by the unrounded number, since as text "-100" would come before "-70". A
                // gateway without a reading gets the lowest double and so sorts below every real
                // one.
                return rssi ? *rssi : std::numeric_limits<double>::lowest();
            }
            return CellText(index.row(), index.column());
        case Qt::TextAlignmentRole:
            if (gateway >= 0)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

QVariant RoomsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
        case kAddress:
            // As in the other views, whose "MAC" column the detail window's opener finds.
            return QStringLiteral("MAC");
        case kName:
            return QCoreApplication::translate("ViewColumns", "名称");
        case kRoom:
            return QCoreApplication::translate("ViewColumns", "房间");
        default:
            break;
    }
    const int gateway = section - kFirstGateway;
    if (gateway < 0 || gateway >= int(rows_.gateways.size()))
        return {};
    return Text(rows_.gateways[size_t(gateway)]);
}

void RoomsTableModel::Show(RoomsRows rows) {
    // The gateways decide the number and the captions of the columns, which row insertions and
    // removals cannot announce.
    if (rows.gateways != rows_.gateways) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    Merge(rows.rows);
    // Merge replaces the values of staying rows without a signal, so the whole table is reported
    // as changed here. An empty table has no corner cells to name.
    if (!rows_.rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Both lists are by key: one walk removes each run of rows gone and inserts each run of
// new ones, and takes the new values of the rows that stay.
void RoomsTableModel::Merge(std::vector<RoomsRow>& next) {
    std::vector<RoomsRow>& shown = rows_.rows;
    // Both lists must be in ascending key order. With A C D shown and B C E next: A is removed, B
    // is inserted before C, C takes its new values, D is removed and E is appended.
    size_t at = 0, from = 0;
    while (at < shown.size() || from < next.size()) {
        size_t end = at;
        // Once next is used up, all the rows left in shown count as gone and leave in one run.
        while (end < shown.size() && (from == next.size() || shown[end].key < next[from].key))
            ++end;
        if (end > at) {
            beginRemoveRows({}, int(at), int(end - 1));
            shown.erase(shown.begin() + std::ptrdiff_t(at), shown.begin() + std::ptrdiff_t(end));
            endRemoveRows();
            continue;
        }
        size_t last = from;
        while (last < next.size() && (at == shown.size() || next[last].key < shown[at].key))
            ++last;
        if (last > from) {
            // Qt takes the last row inclusively: two rows inserted at 3 are announced as 3 to 4.
            beginInsertRows({}, int(at), int(at + (last - from) - 1));
            shown.insert(shown.begin() + std::ptrdiff_t(at),
                         std::make_move_iterator(next.begin() + std::ptrdiff_t(from)),
                         std::make_move_iterator(next.begin() + std::ptrdiff_t(last)));
            endInsertRows();
            // Steps past the rows just inserted, which already hold their new values.
            at += last - from;
            from = last;
            continue;
        }
        // Neither key is smaller and neither list is at its end, so this is the same row in both.
        shown[at++] = std::move(next[from++]);
    }
}

}  // namespace quorrel
