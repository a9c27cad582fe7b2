// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/models/sorted_view_model.h"

#include <QCoreApplication>
#include <optional>

namespace quorrel {

SortedViewModel::SortedViewModel(QAbstractItemModel& designed, ViewRowSource& rows, QObject* parent)
    : QAbstractTableModel(parent), designed_(designed), rows_(rows) {
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &SortedViewModel::Flush);
    ConnectDesigned();
}

// Passed through: every signal of the designed model is repeated as it is. Sorted or
// searched: rows are marked, and a reset rebuilds the order.
void SortedViewModel::ConnectDesigned() {
    connect(&designed_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (!Ordered())
                    beginInsertRows({}, first, last);
            });
    connect(&designed_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (!Ordered())
                    endInsertRows();
                else
                    Mark(first, last);
            });
    connect(&designed_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                if (!Ordered())
                    beginRemoveRows({}, first, last);
                else
                    Mark(first, last);
            });
    connect(&designed_, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!Ordered())
            endRemoveRows();
    });
    connect(&designed_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) {
                if (!Ordered()) {
                    emit dataChanged(index(topLeft.row(), topLeft.column()),
                                     index(bottomRight.row(), bottomRight.column()), roles);
                } else if (bottomRight.column() == 0) {
                    // Only row numbers changed: they are repainted, nothing moves.
                    repaint_ = true;
                    if (!flushTimer_.isActive())
                        flushTimer_.start();
                } else {
                    Mark(topLeft.row(), bottomRight.row());
                }
            });
    connect(&designed_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { beginResetModel(); });
    connect(&designed_, &QAbstractItemModel::modelReset, this, [this] {
        if (Ordered())
            Rebuild();
        endResetModel();
    });
    connect(&designed_, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
}

int SortedViewModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return Ordered() ? static_cast<int>(index_.size()) : designed_.rowCount();
}

int SortedViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : designed_.columnCount();
}

QVariant SortedViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int designedRow = DesignedRow(index.row());
    if (designedRow < 0)
        return {};
    return designed_.data(designed_.index(designedRow, index.column()), role);
}

// The captions are interface texts: they follow the interface language.
QVariant SortedViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const QVariant caption = designed_.headerData(section, orientation, role);
    if (role != Qt::DisplayRole || caption.userType() != QMetaType::QString)
        return caption;
    return QCoreApplication::translate("ViewColumns", caption.toString().toUtf8().constData());
}

uint64_t SortedViewModel::IdAtRow(int row) const {
    const size_t rank = order_ == Qt::AscendingOrder ? static_cast<size_t>(row)
                                                     : index_.size() - 1 - static_cast<size_t>(row);
    return index_.IdAtRank(rank);
}

int SortedViewModel::RowOfId(uint64_t id) const {
    if (!index_.Contains(id))
        return -1;
    const size_t rank = index_.RankOf(id);
    return static_cast<int>(order_ == Qt::AscendingOrder ? rank : index_.size() - 1 - rank);
}

int SortedViewModel::DesignedRow(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    return Ordered() ? rows_.SourceRowOf(IdAtRow(row)) : row;
}

int SortedViewModel::RowOfDesigned(int designedRow) const {
    if (designedRow < 0 || designedRow >= designed_.rowCount())
        return -1;
    return Ordered() ? RowOfId(rows_.IdAt(designedRow)) : designedRow;
}

bool SortedViewModel::Wanted(uint64_t id) const {
    return rows_.SourceRowOf(id) >= 0 && (search_.isEmpty() || rows_.Matches(id, search_));
}

void SortedViewModel::Mark(int firstDesigned, int lastDesigned) {
    for (int row = firstDesigned; row <= lastDesigned; ++row) {
        const uint64_t id = rows_.IdAt(row);
        uint8_t& isMarked = isMarked_.At(id);
        if (!isMarked) {
            isMarked = 1;
            marked_.push_back(id);
        }
    }
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void SortedViewModel::Rebuild() {
    index_.Clear();
    marked_.clear();
    isMarked_.Clear();
    const int count = designed_.rowCount();
    for (int row = 0; row < count; ++row) {
        const uint64_t id = rows_.IdAt(row);
        if (search_.isEmpty() || rows_.Matches(id, search_))
            index_.Insert(id, rows_.ValueOf(id, sortColumn_));
    }
}

template <typename Change>
void SortedViewModel::ChangeLayout(Change change) {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<std::optional<uint64_t>> ids;
    ids.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before) {
        const int designedRow = DesignedRow(index.row());
        ids.push_back(designedRow < 0 ? std::nullopt
                                      : std::optional<uint64_t>(rows_.IdAt(designedRow)));
    }
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const std::optional<uint64_t>& id = ids[static_cast<size_t>(i)];
        const int designedRow = id ? rows_.SourceRowOf(*id) : -1;
        const int row = RowOfDesigned(designedRow);
        after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void SortedViewModel::SetSortOrder(int column, Qt::SortOrder order) {
    if (column >= columnCount())
        column = -1;
    if (column == sortColumn_ && (column < 0 || order == order_))
        return;
    ChangeLayout([&] {
        const bool rebuild = column != sortColumn_;
        sortColumn_ = column;
        order_ = order;
        if (rebuild && Ordered())
            Rebuild();
    });
}

void SortedViewModel::SetSearchText(const QString& text) {
    if (text == search_)
        return;
    ChangeLayout([&] {
        search_ = text;
        if (Ordered())
            Rebuild();
    });
}

void SortedViewModel::RepaintAll() {
    repaint_ = false;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

// A marked row that stays where it is only needs repainting; any other change moves rows.
void SortedViewModel::Flush() {
    flushTimer_.stop();
    if (!Ordered()) {
        for (uint64_t id : marked_)
            *isMarked_.Find(id) = 0;
        marked_.clear();
        DropLeftRows();
        return;
    }
    bool moves = false;
    for (uint64_t id : marked_) {
        const bool wanted = Wanted(id);
        if (wanted != index_.Contains(id) ||
            (wanted && !index_.HasValue(id, rows_.ValueOf(id, sortColumn_)))) {
            moves = true;
            break;
        }
    }
    if (moves)
        ChangeLayout([this] { ApplyMarked(); });
    else
        ApplyMarked();
    RepaintAll();
}

void SortedViewModel::ApplyMarked() {
    for (uint64_t id : marked_) {
        *isMarked_.Find(id) = 0;
        if (!Wanted(id)) {
            index_.Erase(id);
            continue;
        }
        SortValue value = rows_.ValueOf(id, sortColumn_);
        if (!index_.HasValue(id, value))
            index_.Insert(id, std::move(value));
    }
    marked_.clear();
    DropLeftRows();
}

// Every row below the designed view's first id was marked as it left, and a marked row
// that is not wanted has just left the order.
void SortedViewModel::DropLeftRows() {
    const uint64_t first = rows_.FirstId();
    index_.DropBelow(first);
    isMarked_.DropBelow(first);
}

}  // namespace quorrel
