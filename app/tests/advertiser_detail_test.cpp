// SPDX-License-Identifier: GPL-3.0-or-later
// The advertiser detail window, offscreen, in the real main window: opened by a double click
// or Enter on a row, showing the latest advert as a tree and hex and the RSSI chart, following
// the reports as they come (at once the latest advert heard, also while receiving is stopped),
// and closing cleanly while they stream.
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <memory>

#include "app/advertiser_detail_window.h"
#include "app/advertiser_tracker.h"
#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "detail_window_reading.h"
#include "live_scanner.h"
#include "sightings/testing/manual_clock.h"

namespace {

using StepClock = quorrel::ManualClock;

using Address = std::array<uint8_t, 6>;
const Address kBeacon = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};
const Address kSensor = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

std::vector<uint8_t> IBeaconAdv() {
    std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
    for (int i = 0; i < 16; ++i)
        adv.push_back(static_cast<uint8_t>(i * 0x11));
    for (uint8_t b : {0x00, 0x01, 0x00, 0x02, 0xC5})
        adv.push_back(b);
    return adv;
}

const std::vector<uint8_t> kSensorAdv = {0x02, 0x01, 0x06, 0x07, 0x09, 'S',  'e', 'n',
                                         's',  'o',  'r',  0x03, 0x03, 0x0F, 0x18};

// The row of `address` in the statistics view, found through its MAC column.
QModelIndex StatsRowOf(MainWindow& form, const QString& address) {
    QAbstractItemModel* model = quorrel::WidgetsOf(form).ListView1->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 1).data().toString() == address)
            return model->index(row, 1);
    }
    return {};
}

void DoubleClickRow(MainWindow& form, const QModelIndex& index) {
    QTableView* view = quorrel::WidgetsOf(form).ListView1;
    const QPoint center = view->visualRect(index).center();
    // A double click is a click, then a second press that the system calls double.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, center);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, center);
}

}  // namespace

class AdvertiserDetailTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quorrel::SightingTable> table_;
    StepClock clock_;
    std::unique_ptr<MainWindow> form_;

    // The window's controls, found by their designed names.
    quorrel::WindowWidgets W() const { return quorrel::WidgetsOf(*form_); }
    quorrel::testing::LiveScanner scanner_;

    // The report is taken and shown before this returns.
    void Report(const Address& address, int rssi, const std::vector<uint8_t>& adv) {
        clock_.nowMs += 10;
        QVERIFY(scanner_.Send(*form_, quorrel::BuildScanReport(address, rssi, adv)));
    }
    // The scanner sends the report; the window takes it when its event loop runs.
    void Stream(const Address& address, int rssi, const std::vector<uint8_t>& adv) {
        scanner_.Stream(quorrel::BuildScanReport(address, rssi, adv));
    }
    QList<quorrel::AdvertiserDetailWindow*> Windows() {
        return form_->findChildren<quorrel::AdvertiserDetailWindow*>();
    }
    QModelIndex RowOf(const QString& address) { return StatsRowOf(*form_, address); }
    void DoubleClick(const QModelIndex& index) { DoubleClickRow(*form_, index); }

private slots:
    void init() {
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    scanner_.MakeController());
        form_->show();
        QVERIFY(scanner_.WaitUntilListed(*form_));
        for (int i = 0; i < 5; ++i) {
            Report(kBeacon, -60 - i, IBeaconAdv());
            Report(kSensor, -70, kSensorAdv);
        }
    }
    void cleanup() {
        form_.reset();
        table_.reset();
    }

    void opensOnDoubleClickWithTreeHexAndChart() {
        const QModelIndex row = RowOf(QStringLiteral("6B:CD:FE:4D:AB:10"));
        QVERIFY(row.isValid());
        DoubleClick(row);
        QCOMPARE(Windows().size(), 1);
        quorrel::AdvertiserDetailWindow* window = Windows().front();
        QCOMPARE(window->windowTitle(), QStringLiteral("6B:CD:FE:4D:AB:10"));
        QVERIFY(window->isWindow());

        // The five reports heard before it opened are charted at once, and the reports from
        // now on at its next refresh.
        QCOMPARE(quorrel::testing::ChartPoints(window), 5);
        for (int i = 0; i < 20; ++i)
            Report(kBeacon, -50 - i % 7, IBeaconAdv());
        QTRY_COMPARE_WITH_TIMEOUT(quorrel::testing::ChartPoints(window), 25, 2000);
        QTreeWidget* tree = quorrel::testing::AdvertTree(window);
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Flags (0x01)"));
        QCOMPARE(tree->topLevelItem(1)->text(0),
                 QStringLiteral("Manufacturer Specific Data (0xff)"));
        QTreeWidgetItem* message = tree->topLevelItem(1)->child(1);
        QCOMPARE(message->text(1), QStringLiteral("iBeacon"));
        QCOMPARE(message->child(3)->text(0), QStringLiteral("Major"));
        QCOMPARE(message->child(3)->text(1), QStringLiteral("1"));
        const QString summary = quorrel::testing::SummaryLines(window);
        QVERIFY2(summary.contains(QStringLiteral("Apple, Inc. (0x004C)")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral(
                     "iBeacon  00112233-4455-6677-8899-aabbccddeeff major 1 minor 2")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("窗口打开后 20 次，本次会话共 25 次")),
                 qPrintable(summary));
        // 24 intervals over 290 ms: the five reports before the window opened came 20 ms
        // apart (between the sensor's), the twenty since 10 ms apart.
        QVERIFY2(summary.contains(QStringLiteral("82.8 次/秒")), qPrintable(summary));

        // The current field's bytes are highlighted in the hex view, in hex and in ASCII.
        tree->setCurrentItem(message->child(3));
        const auto selections = quorrel::testing::AdvertHex(window)->extraSelections();
        QCOMPARE(selections.size(), 2);
        QCOMPARE(selections[0].cursor.selectedText(), QStringLiteral("00 01"));
        QCOMPARE(selections[1].cursor.selectedText(), QStringLiteral(".."));
        QVERIFY(quorrel::testing::AdvertHex(window)->toPlainText().startsWith(QStringLiteral(
            "0000  02 01 06 1a ff 4c 00 02 15 00 11 22 33 44 55 66  .....L.....\"3DUf")));

        // A second double click raises the same window.
        DoubleClick(row);
        QCOMPARE(Windows().size(), 1);
    }

    void enterOpensAWindowPerAdvertiser() {
        QTableView* view = W().ListView1;
        view->setFocus();
        view->setCurrentIndex(RowOf(QStringLiteral("11:22:33:44:55:66")));
        QTest::keyClick(view, Qt::Key_Return);
        view->setCurrentIndex(RowOf(QStringLiteral("6B:CD:FE:4D:AB:10")));
        QTest::keyClick(view, Qt::Key_Enter);
        QCOMPARE(Windows().size(), 2);
        quorrel::AdvertiserDetailWindow* sensor = Windows().front();
        if (sensor->windowTitle() != QStringLiteral("11:22:33:44:55:66"))
            sensor = Windows().back();
        // The name and the latest advert's tree show at once.
        QVERIFY2(quorrel::testing::SummaryLines(sensor).startsWith(QStringLiteral("Sensor\n")),
                 qPrintable(quorrel::testing::SummaryLines(sensor)));
        QCOMPARE(quorrel::testing::AdvertTree(sensor)->topLevelItemCount(), 3);
        QCOMPARE(quorrel::testing::AdvertTree(sensor)->topLevelItem(1)->child(0)->text(1),
                 QStringLiteral("Sensor"));
    }

    void closesCleanlyWhileReportsStream() {
        DoubleClick(RowOf(QStringLiteral("6B:CD:FE:4D:AB:10")));
        QPointer<quorrel::AdvertiserDetailWindow> window = Windows().front();
        for (int i = 0; i < 3000; ++i) {
            Stream(kBeacon, -40 - i % 50, IBeaconAdv());
            Stream(kSensor, -70, kSensorAdv);
            if (i % 100 == 0)
                QCoreApplication::processEvents();
            if (i == 1500)
                window->close();
        }
        QVERIFY(scanner_.Settle(*form_));  // every report streamed is taken
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QVERIFY(Windows().isEmpty());
        // A window opened again starts a new history, with the newest reports kept of the
        // advertiser, and follows the reports.
        DoubleClick(RowOf(QStringLiteral("6B:CD:FE:4D:AB:10")));
        const int held = int(quorrel::AdvertiserTracker::kHeldPoints);
        QCOMPARE(quorrel::testing::ChartPoints(Windows().front()), held);
        Report(kBeacon, -45, IBeaconAdv());
        QTRY_COMPARE_WITH_TIMEOUT(quorrel::testing::ChartPoints(Windows().front()), held + 1, 2000);
    }
};

// The detail window as live reports reach it: a simulated scanner sends what the test
// injects, through the route a real scanner's reports take.
class AdvertiserDetailLiveTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quorrel::SightingTable> table_;
    quorrel::SystemClock clock_;
    std::unique_ptr<MainWindow> form_;

    // The window's controls, found by their designed names.
    quorrel::WindowWidgets W() const { return quorrel::WidgetsOf(*form_); }
    quorrel::testing::LiveScanner scanner_;

    void Send(const Address& address, int rssi, const std::vector<uint8_t>& adv) {
        scanner_.Stream(quorrel::BuildScanReport(address, rssi, adv));
    }
    quorrel::AdvertiserDetailWindow* OpenByDoubleClick(const QString& address) {
        QModelIndex row;
        if (!QTest::qWaitFor([&] { return (row = StatsRowOf(*form_, address)).isValid(); }, 5000)) {
            return nullptr;
        }
        DoubleClickRow(*form_, row);
        for (auto* window : form_->findChildren<quorrel::AdvertiserDetailWindow*>()) {
            if (window->windowTitle() == address)
                return window;
        }
        return nullptr;
    }

private slots:
    void init() {
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    scanner_.MakeController());
        form_->show();
        QVERIFY(scanner_.WaitUntilListed(*form_));
    }
    void cleanup() {
        form_.reset();
        table_.reset();
    }

    // Opened while 停止接收 is ticked, the window shows the latest advert taken before, not
    // the one dropped since, and waits for no further report.
    void opensWithTheLatestAdvertWhileReceivingIsStopped() {
        Send(kBeacon, -60, IBeaconAdv());
        Send(kSensor, -70, kSensorAdv);
        QVERIFY(QTest::qWaitFor([&] { return table_->size() == 2; }, 5000));
        W().chkstoprev->click();
        QVERIFY(W().chkstoprev->isChecked());
        Send(kSensor, -71, {0x02, 0x01, 0x06, 0x05, 0x09, 'G', 'o', 'n', 'e'});
        QVERIFY(QTest::qWaitFor([&] { return form_->pipeline().feed().stopped() == 1; }, 5000));

        quorrel::AdvertiserDetailWindow* window =
            OpenByDoubleClick(QStringLiteral("11:22:33:44:55:66"));
        QVERIFY(window);
        QTreeWidget* tree = quorrel::testing::AdvertTree(window);
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(tree->topLevelItem(1)->child(0)->text(1), QStringLiteral("Sensor"));
        QVERIFY2(quorrel::testing::AdvertHex(window)->toPlainText().startsWith(
                     QStringLiteral("0000  02 01 06 07 09 53 65 6e 73 6f 72 03 03 0f 18")),
                 qPrintable(quorrel::testing::AdvertHex(window)->toPlainText()));
        QVERIFY2(quorrel::testing::SummaryLines(window).contains(
                     QString::fromUtf8("窗口打开后 0 次，本次会话共 1 次")),
                 qPrintable(quorrel::testing::SummaryLines(window)));
    }

    // At the window's first size every field name and value shows whole, without scrolling,
    // and the hex view is no taller than the advert's lines.
    void treeShowsItsTextsWholeAndTheHexOnlyItsLines() {
        // An advert of long values: a 128-bit service UUID, and manufacturer data that fills
        // the rest of the 31 bytes.
        std::vector<uint8_t> adv = {0x11, 0x07};
        for (int i = 0; i < 16; ++i)
            adv.push_back(uint8_t(0xA0 + i));
        adv.insert(adv.end(), {0x0C, 0xFF, 0x59, 0x00});
        for (int i = 0; i < 9; ++i)
            adv.push_back(uint8_t(0x10 * i + 1));
        QCOMPARE(adv.size(), size_t(31));
        Send(kBeacon, -60, adv);
        quorrel::AdvertiserDetailWindow* window =
            OpenByDoubleClick(QStringLiteral("6B:CD:FE:4D:AB:10"));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        Send(kBeacon, -61, adv);
        QTreeWidget* tree = quorrel::testing::AdvertTree(window);
        QVERIFY(QTest::qWaitFor([&] { return quorrel::testing::ChartPoints(window) == 1; }, 5000));
        QCOMPARE(tree->topLevelItemCount(), 2);
        const QFontMetrics metrics = tree->fontMetrics();
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                ++depth;
            const int nameRoom = tree->columnWidth(0) - (depth + 1) * tree->indentation();
            QVERIFY2(metrics.horizontalAdvance((*it)->text(0)) < nameRoom,
                     qPrintable((*it)->text(0)));
            QVERIFY2(metrics.horizontalAdvance((*it)->text(1)) < tree->columnWidth(1),
                     qPrintable((*it)->text(1)));
        }
        QVERIFY(tree->columnWidth(0) + tree->columnWidth(1) <= tree->viewport()->width());
        // Made narrower by the person, a column still has the whole text at the mouse.
        for (it = QTreeWidgetItemIterator(tree); *it; ++it)
            QCOMPARE((*it)->toolTip(1), (*it)->text(1));

        QPlainTextEdit* hex = quorrel::testing::AdvertHex(window);
        QCOMPARE(hex->verticalScrollBar()->maximum(), 0);  // both lines show
        QVERIFY2(hex->viewport()->height() < 4 * hex->fontMetrics().lineSpacing(),
                 qPrintable(QString::number(hex->viewport()->height())));
    }
};

int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    AdvertiserDetailTest test;
    AdvertiserDetailLiveTest live;
    const int failed = QTest::qExec(&test, argc, argv);
    return failed + QTest::qExec(&live, argc, argv);
}

#include "advertiser_detail_test.moc"
