// SPDX-License-Identifier: GPL-3.0-or-later
// The sorted and searched order of a view's rows, over a small table of named advertisers
// whose rows arrive and change while the order holds.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>
#include <vector>

#include "app/models/sorted_view_model.h"
#include "app/models/view_row_source.h"

namespace {

struct Row {
    QString name;
    int rssi;
};

// The designed view: column 0 numbers the rows, 1 names them, 2 holds the RSSI. A row's id
// is its index, as a record's index in the sighting table is.
class DesignedTable : public QAbstractTableModel, public quorrel::ViewRowSource {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        const Row& row = rows_[static_cast<size_t>(index.row())];
        switch (index.column()) {
            case 0:
                return QString::number(index.row() + 1);
            case 1:
                return row.name;
            default:
                return QString::number(row.rssi);
        }
    }

    void Add(const Row& row) {
        const int at = rowCount();
        beginInsertRows({}, at, at);
        rows_.push_back(row);
        endInsertRows();
    }
    void SetRssi(int at, int rssi) {
        rows_[static_cast<size_t>(at)].rssi = rssi;
        emit dataChanged(index(at, 2), index(at, 2));
    }

    uint64_t IdAt(int sourceRow) const override { return static_cast<uint64_t>(sourceRow); }
    int SourceRowOf(uint64_t id) const override {
        return id < rows_.size() ? static_cast<int>(id) : -1;
    }
    quorrel::SortValue ValueOf(uint64_t id, int column) const override {
        const Row& row = rows_[id];
        if (column == 1)
            return {0, row.name.toLower().toStdString()};
        return {column == 2 ? row.rssi : static_cast<int64_t>(id), {}};
    }
    bool Matches(uint64_t id, const QString& text) const override {
        return rows_[id].name.contains(text, Qt::CaseInsensitive);
    }

private:
    std::vector<Row> rows_;
};

}  // namespace

class SortedViewModelTest : public QObject {
    Q_OBJECT

    // The names in the order the sorted model shows them, and the designed numbers beside.
    static QStringList Shown(const QAbstractItemModel& model, int column = 1) {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.index(row, column).data().toString();
        return shown;
    }

private slots:
    void sortsAndSearchesAndKeepsTheDesignedNumbers() {
        DesignedTable table;
        for (const Row& row :
             {Row{"delta", -70}, Row{"Alpha", -50}, Row{"charlie", -90}, Row{"beta", -60}})
            table.Add(row);
        quorrel::SortedViewModel sorted(table, table);
        QAbstractItemModelTester tester(&sorted,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        sorted.SetSortOrder(1, Qt::AscendingOrder);
        QCOMPARE(Shown(sorted), (QStringList{"Alpha", "beta", "charlie", "delta"}));
        QCOMPARE(Shown(sorted, 0), (QStringList{"2", "4", "3", "1"}));
        for (int row = 0; row < sorted.rowCount(); ++row)
            QCOMPARE(sorted.RowOfDesigned(sorted.DesignedRow(row)), row);

        sorted.SetSortOrder(2, Qt::DescendingOrder);
        QCOMPARE(Shown(sorted), (QStringList{"Alpha", "beta", "delta", "charlie"}));

        sorted.SetSearchText(QStringLiteral("LT"));  // any case
        QCOMPARE(Shown(sorted), (QStringList{"delta"}));
        QCOMPARE(sorted.RowOfDesigned(1), -1);  // Alpha is searched away

        sorted.SetSearchText({});
        sorted.SetSortOrder(-1, Qt::AscendingOrder);
        QCOMPARE(Shown(sorted), (QStringList{"delta", "Alpha", "charlie", "beta"}));
    }

    // Rows that arrive or change while the view is sorted join their places at the next
    // frame, by the model's own timer.
    void arrivingAndChangingRowsTakeTheirPlacesAtTheNextFrame() {
        DesignedTable table;
        table.Add({"near", -40});
        table.Add({"far", -95});
        quorrel::SortedViewModel sorted(table, table);
        QAbstractItemModelTester tester(&sorted,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        sorted.SetSortOrder(2, Qt::AscendingOrder);
        QCOMPARE(Shown(sorted), (QStringList{"far", "near"}));

        table.Add({"middle", -70});
        table.SetRssi(0, -99);  // "near" walks away
        QTRY_COMPARE(Shown(sorted), (QStringList{"near", "far", "middle"}));
        QCOMPARE(Shown(sorted, 0), (QStringList{"1", "2", "3"}));
    }
};

QTEST_GUILESS_MAIN(SortedViewModelTest)
#include "sorted_view_model_test.moc"
