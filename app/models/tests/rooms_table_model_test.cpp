// SPDX-License-Identifier: GPL-3.0-or-later
// The Rooms view's model refreshed with new rows: rows that stay keep their place (and with
// it the view's selection), rows gone and rows new move the others as they should, a new set
// of gateways changes the columns, and Qt's model tester sees every change told properly.
#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QtTest>

#include "app/models/rooms_table_model.h"

namespace quorrel {
namespace {

RoomsRow Row(const char* address, const char* room, std::optional<double> a,
             std::optional<double> b) {
    return {address, address, "", room, {a, b}};
}

RoomsRows Rows(std::vector<RoomsRow> rows) {
    return {{"gw-a", "gw-b"}, std::move(rows)};
}

QStringList Addresses(const RoomsTableModel& model) {
    QStringList addresses;
    for (int row = 0; row < model.rowCount(); ++row)
        addresses << model.CellText(row, RoomsTableModel::kAddress);
    return addresses;
}

}  // namespace

class RoomsTableModelTest : public QObject {
    Q_OBJECT
private slots:
    void refreshesKeepTheRowsThatStay() {
        RoomsTableModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Show(Rows({Row("B", "gw-a", -50, -70), Row("D", "gw-b", -80, -60)}));
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "MAC");
        QCOMPARE(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "gw-b");
        const QPersistentModelIndex selected = model.index(1, 0);

        // One row before it, one between, one after, one gone; the median's half dB rounds.
        model.Show(Rows({Row("A", "", std::nullopt, -61.5), Row("C", "gw-a", -40, -90),
                         Row("D", "gw-a", -55, -60), Row("E", "gw-b", -70, -65)}));
        QCOMPARE(Addresses(model), (QStringList{"A", "C", "D", "E"}));
        QVERIFY(selected.isValid());
        QCOMPARE(selected.row(), 2);
        QCOMPARE(model.CellText(2, RoomsTableModel::kRoom), "gw-a");
        QCOMPARE(model.CellText(0, RoomsTableModel::kFirstGateway), "");
        QCOMPARE(model.CellText(0, RoomsTableModel::kFirstGateway + 1), "-62");
        // Not heard sorts below every RSSI.
        QVERIFY(model.index(0, RoomsTableModel::kFirstGateway)
                    .data(RoomsTableModel::kSortRole)
                    .toDouble() < -200);
        QCOMPARE(model.index(0, 4).data(RoomsTableModel::kSortRole).toDouble(), -61.5);

        model.Show(Rows({}));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!selected.isValid());
    }

    void aNewGatewayAddsItsColumn() {
        RoomsTableModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Show(Rows({Row("B", "gw-a", -50, -70)}));
        model.Show({{"gw-a", "gw-b", "gw-c"}, {{"B", "B", "Kettle", "gw-c", {-50, -70, -40}}}});
        QCOMPARE(model.columnCount(), 6);
        QCOMPARE(model.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "gw-c");
        QCOMPARE(model.CellText(0, RoomsTableModel::kName), "Kettle");
        QCOMPARE(model.CellText(0, 5), "-40");
    }
};

}  // namespace quorrel

QTEST_GUILESS_MAIN(quorrel::RoomsTableModelTest)
#include "rooms_table_model_test.moc"
