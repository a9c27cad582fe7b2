// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting by a header click and the search field, driven through the window with whole
// scan reports.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/models/record_table_model.h"
#include "app/models/sorted_view_model.h"
#include "app/search_field.h"
#include "app/shown_rows_export_view.h"
#include "app/tests/window_under_test.h"
#include "app/view_sorting.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "export/stats_export_view.h"
#include "live_scanner.h"
#include "sightings/testing/manual_clock.h"

namespace {

using FakeClock = quorrel::ManualClock;

using Address = std::array<uint8_t, 6>;

std::vector<uint8_t> NameAdv(const std::string& name) {
    std::vector<uint8_t> adv = {static_cast<uint8_t>(name.size() + 1), 0x09};
    adv.insert(adv.end(), name.begin(), name.end());
    return adv;
}

// A column of the view as it shows it, top to bottom.
QStringList Column(QTableView* view, int column) {
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}

void ClickHeader(QTableView* view, int column) {
    QHeaderView* header = view->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

class ViewOrderTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quorrel::SightingTable> table_;
    FakeClock clock_;
    std::unique_ptr<MainWindow> form_;

    // The window's controls, found by their designed names.
    quorrel::WindowWidgets W() const { return quorrel::WidgetsOf(*form_); }
    quorrel::testing::LiveScanner scanner_;

    void Report(uint8_t last, int rssi, const std::string& name = {}) {
        auto bytes =
            quorrel::BuildScanReport(Address{0xAA, 0, 0, 0, 0, last}, rssi,
                                     name.empty() ? std::vector<uint8_t>{} : NameAdv(name));
        QVERIFY(scanner_.Send(*form_, bytes));
    }
    QTableView* Stats() { return W().ListView1; }

    // Four advertisers heard one second apart, then some heard again.
    void HearFour() {
        const struct {
            uint8_t last;
            int rssi;
            const char* name;
        } heard[] = {{3, -60, "beta"}, {1, -45, "Delta"}, {4, -70, "alpha"}, {2, -52, "Gamma"}};
        for (const auto& one : heard) {
            Report(one.last, one.rssi, one.name);
            clock_.nowMs += 1000;
        }
        Report(4, -70, "alpha");
        Report(4, -70, "alpha");
        Report(1, -45, "Delta");
    }

private slots:
    void init() {
        table_ = std::make_unique<quorrel::SightingTable>();
        clock_ = FakeClock{};
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    scanner_.MakeController());
        form_->resize(780, 530);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QVERIFY(scanner_.WaitUntilListed(*form_));
    }
    void cleanup() {
        form_.reset();
        table_.reset();
    }

    // Each kind of column sorts by its value, not by its text; a third click goes back to
    // the designed order and hides the indicator.
    void eachKindOfColumnSorts_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("ascending");  // the last address bytes, top to bottom
        QTest::newRow("MAC, text") << 1 << "1234";
        QTest::newRow("RSSI, number") << 2 << "4321";      // -70 -60 -52 -45
        QTest::newRow("distance, number") << 3 << "1234";  // nearest first
        QTest::newRow("count, number") << 4 << "3214";     // 1 1 2 3, equals in heard order
        QTest::newRow("first heard, time") << 5 << "3142";
        QTest::newRow("latest, time") << 6 << "3214";
        QTest::newRow("name, text ignoring case") << 7 << "4312";  // alpha beta Delta Gamma
    }
    void eachKindOfColumnSorts() {
        QFETCH(int, column);
        QFETCH(QString, ascending);
        HearFour();
        auto lastBytes = [this] {
            QString order;
            for (const QString& mac : Column(Stats(), 1))
                order += mac.right(1);
            return order;
        };
        const QString designed = lastBytes();
        QCOMPARE(designed, QStringLiteral("3142"));

        ClickHeader(Stats(), column);
        QCOMPARE(lastBytes(), ascending);
        QCOMPARE(Stats()->horizontalHeader()->sortIndicatorSection(), column);
        QCOMPARE(Stats()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

        ClickHeader(Stats(), column);
        QString descending = ascending;
        std::reverse(descending.begin(), descending.end());
        if (column == 4)  // equal counts keep their designed order both ways
            descending = QStringLiteral("4123");
        QCOMPARE(lastBytes(), descending);
        QCOMPARE(Stats()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        ClickHeader(Stats(), column);
        QCOMPARE(lastBytes(), designed);
        QCOMPARE(Stats()->horizontalHeader()->sortIndicatorSection(), -1);
        // The row numbers are the designed positions, sorted or not.
        QCOMPARE(Column(Stats(), 0), (QStringList{"1", "2", "3", "4"}));
    }

    // Reports move rows to their new places; the selected advertiser stays selected and
    // the scroll position stays where it was.
    void reportsMoveRowsAndKeepSelectionAndScroll() {
        QAbstractItemModelTester tester(Stats()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int i = 0; i < 100; ++i)
            Report(static_cast<uint8_t>(i), -40 - i % 50);
        ClickHeader(Stats(), 2);  // RSSI ascending: weakest first
        Stats()->selectRow(60);
        const QString selectedMac = Stats()->model()->index(60, 1).data().toString();
        Stats()->verticalScrollBar()->setValue(30);

        Report(0, -99);  // the strongest becomes the weakest: first row now
        Report(static_cast<uint8_t>(selectedMac.right(2).toInt(nullptr, 16)), -41);
        Report(200, -30);  // a new advertiser, the strongest
        QCOMPARE(Column(Stats(), 1).first(), QStringLiteral("AA:00:00:00:00:00"));
        QCOMPARE(Column(Stats(), 1).last(), QStringLiteral("AA:00:00:00:00:C8"));
        QStringList rssi = Column(Stats(), 2);
        for (int row = 1; row < rssi.size(); ++row)
            QVERIFY(rssi[row - 1].section(' ', 0, 0).toInt() <=
                    rssi[row].section(' ', 0, 0).toInt());

        const auto selected = Stats()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0].siblingAtColumn(1).data().toString(), selectedMac);
        QCOMPARE(Stats()->verticalScrollBar()->value(), 30);

        // A click copies the address of the row clicked, not of the designed row there.
        form_->CopySelectedAddress();
        QCOMPARE(W().StatusBar1->currentMessage(), selectedMac.toLower().remove(QLatin1Char(':')));

        // A filter change rebuilds the designed rows; the selection is carried through.
        W().chkfilter->setChecked(true);
        W().edtRSSI->setText(QStringLiteral("-95"));
        Report(200, -30);
        QCOMPARE(Column(Stats(), 1).first(), QStringLiteral("AA:00:00:00:00:31"));  // -89
        QCOMPARE(
            Stats()->selectionModel()->selectedRows().value(0).siblingAtColumn(1).data().toString(),
            selectedMac);
        form_->ClearEverything();
        QCOMPARE(Stats()->model()->rowCount(), 0);
        Report(5, -50);
        QCOMPARE(Column(Stats(), 1), QStringList{"AA:00:00:00:00:05"});
    }

    // The search narrows both views on top of the receive filter, ignoring case, in the
    // address, the name and the remark; sorting and searching combine.
    void searchNarrowsBothViews_data() {
        QTest::addColumn<bool>("filterOn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("stats");  // last address bytes, designed order
        QTest::addColumn<int>("records");
        QTest::newRow("name, filter off") << false << "ALPHA" << QStringList{"04"} << 3;
        QTest::newRow("address, filter off")
            << false << "00:0" << QStringList{"03", "01", "04", "02"} << 7;
        QTest::newRow("name part, filter off") << false << "ta" << QStringList{"03", "01"} << 3;
        QTest::newRow("name part, filter on") << true << "ta" << QStringList{"01"} << 2;
        QTest::newRow("nothing") << false << "zzz" << QStringList{} << 0;
    }
    void searchNarrowsBothViews() {
        QFETCH(bool, filterOn);
        QFETCH(QString, text);
        QFETCH(QStringList, stats);
        QFETCH(int, records);
        QAbstractItemModelTester tester(W().ListView2->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        W().edtRSSI->setText(QStringLiteral("-58"));  // keeps -45 and -52 only
        W().chkfilter->setChecked(filterOn);
        HearFour();

        QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(W().edtSearch->hasFocus());
        QTest::keyClicks(W().edtSearch, text);
        QTRY_COMPARE(W().statsView->model().searchText(), text);  // once typing pauses
        QStringList shown;
        for (const QString& mac : Column(Stats(), 1))
            shown << mac.right(2);
        QCOMPARE(shown, stats);
        QCOMPARE(W().ListView2->model()->rowCount(), records);
        QCOMPARE(Stats()->verticalHeader()->count(), stats.size());

        // Rows that arrive while searching join only when they match.
        Report(9, -40, "alphabet");
        Report(4, -40, "alpha");
        const int expectStats = stats.size() + (text == "ALPHA" || text == "00:0" ? 1 : 0);
        QCOMPARE(Stats()->model()->rowCount(), expectStats);

        QTest::keyClick(W().edtSearch, Qt::Key_Escape);
        QVERIFY(W().edtSearch->text().isEmpty());
        QCOMPARE(Stats()->model()->rowCount(), filterOn ? 4 : 5);
        QCOMPARE(W().ListView2->model()->rowCount(), form_->recordModel().rowCount());
    }

    // The export writes the rows as shown: sorted, searched, in Chinese captions as designed.
    void exportWritesTheRowsAsShown() {
        HearFour();
        quorrel::StatsExportView designed(form_->session(), form_->session().regional(), {}, {});
        quorrel::ShownRowsExportView shown(designed, W().statsView->model());
        QCOMPARE(shown.RowCount(), 4u);
        QCOMPARE(shown.SubItemText(0, 0), std::string("AA:00:00:00:00:03"));  // designed order

        W().statsView->SetSortOrder(2, Qt::DescendingOrder);  // strongest first
        W().edtSearch->setText(QStringLiteral("ta"));         // beta, Delta
        W().edtSearch->ApplyNow();
        QCOMPARE(shown.RowCount(), 2u);
        QCOMPARE(shown.SubItemText(0, 0), std::string("AA:00:00:00:00:01"));
        QCOMPARE(shown.RowCaption(0), std::string("2"));  // its designed row number
        QCOMPARE(shown.SubItemText(1, 0), std::string("AA:00:00:00:00:03"));
        QCOMPARE(shown.ColumnCaption(3), std::string("距离"));
    }

    void recordViewSortsAndKeepsGrowing() {
        HearFour();
        W().PageControl1->setCurrentIndex(1);  // a person sees the view to click its header
        QTableView* records = W().ListView2;
        ClickHeader(records, 3);  // RSSI
        QCOMPARE(Column(records, 3),
                 (QStringList{"-70", "-70", "-70", "-60", "-52", "-45", "-45"}));
        Report(7, -65);
        QCOMPARE(Column(records, 3).at(3), QStringLiteral("-65"));
        QCOMPARE(Column(records, 0).at(3), QStringLiteral("8"));
        ClickHeader(records, 2);  // MAC
        QCOMPARE(Column(records, 2).first(), QStringLiteral("AA:00:00:00:00:01"));
        QCOMPARE(Column(records, 2).last(), QStringLiteral("AA:00:00:00:00:07"));
    }
};

QTEST_MAIN(ViewOrderTest)
#include "view_order_test.moc"
