// The advertiser detail window, offscreen, in the real main window: opened by a double click
// or Enter on a row, showing the latest advert as a tree and hex and the RSSI chart, following
// the reports as they come, and closing cleanly while they stream.
#include <QPlainTextEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "app/advertiser_detail_window.h"
#include "app/main_form.h"
#include "app/quorrel_application.h"
#include "decode/scan_report_builder.h"

namespace {

class StepClock : public quorrel::Clock {
public:
    int64_t nowMs = 1'640'995'200'000;  // 2022-01-01 00:00:00 UTC
    int64_t NowMs() override { return nowMs; }
};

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

}  // namespace

class AdvertiserDetailTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quorrel::SightingTable> table_;
    StepClock clock_;
    std::unique_ptr<TForm1> form_;

    void Report(const Address& address, int rssi, const std::vector<uint8_t>& adv) {
        clock_.nowMs += 10;
        auto bytes = quorrel::BuildScanReport(address, rssi, adv);
        form_->HandleReport(nullptr, 0, bytes.data(), static_cast<uint16_t>(bytes.size()));
    }
    QList<quorrel::AdvertiserDetailWindow*> Windows() {
        return form_->findChildren<quorrel::AdvertiserDetailWindow*>();
    }
    // The row of `address` in the statistics view, found through its MAC column.
    QModelIndex RowOf(const QString& address) {
        QAbstractItemModel* model = form_->ListView1->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 1).data().toString() == address)
                return model->index(row, 1);
        }
        return {};
    }
    void DoubleClick(const QModelIndex& index) {
        QTableView* view = form_->ListView1;
        const QPoint center = view->visualRect(index).center();
        // A double click is a click, then a second press that the system calls double.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, center);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, center);
    }

private slots:
    void init() {
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<TForm1>(*table_, clock_);
        form_->show();
        for (int i = 0; i < 5; ++i) {
            Report(kBeacon, -60 - i, IBeaconAdv());
            Report(kSensor, -70, kSensorAdv);
        }
        form_->FlushPending();
        QCoreApplication::processEvents();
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
        QCOMPARE(window->address(), QStringLiteral("6B:CD:FE:4D:AB:10"));
        QVERIFY(window->isWindow());

        // Reports from now on reach the window at its next refresh.
        for (int i = 0; i < 20; ++i)
            Report(kBeacon, -50 - i % 7, IBeaconAdv());
        QTRY_COMPARE_WITH_TIMEOUT(window->ChartPointCount(), 20, 2000);
        QTreeWidget* tree = window->tree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Flags (0x01)"));
        QCOMPARE(tree->topLevelItem(1)->text(0),
                 QStringLiteral("Manufacturer Specific Data (0xff)"));
        QTreeWidgetItem* message = tree->topLevelItem(1)->child(1);
        QCOMPARE(message->text(1), QStringLiteral("iBeacon"));
        QCOMPARE(message->child(3)->text(0), QStringLiteral("Major"));
        QCOMPARE(message->child(3)->text(1), QStringLiteral("1"));
        const QString summary = window->SummaryText();
        QVERIFY2(summary.contains(QStringLiteral("Apple, Inc. (0x004C)")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral(
                     "iBeacon  00112233-4455-6677-8899-aabbccddeeff major 1 minor 2")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("窗口打开后 20 次，本次会话共 25 次")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("100.0 次/秒")), qPrintable(summary));

        // The current field's bytes are highlighted in the hex view, in hex and in ASCII.
        tree->setCurrentItem(message->child(3));
        const auto selections = window->hexView()->extraSelections();
        QCOMPARE(selections.size(), 2);
        QCOMPARE(selections[0].cursor.selectedText(), QStringLiteral("00 01"));
        QCOMPARE(selections[1].cursor.selectedText(), QStringLiteral(".."));
        QVERIFY(window->hexView()->toPlainText().startsWith(QStringLiteral(
            "0000  02 01 06 1a ff 4c 00 02 15 00 11 22 33 44 55 66  .....L.....\"3DUf")));

        // A second double click raises the same window.
        DoubleClick(row);
        QCOMPARE(Windows().size(), 1);
    }

    void enterOpensAWindowPerAdvertiser() {
        QTableView* view = form_->ListView1;
        view->setFocus();
        view->setCurrentIndex(RowOf(QStringLiteral("11:22:33:44:55:66")));
        QTest::keyClick(view, Qt::Key_Return);
        view->setCurrentIndex(RowOf(QStringLiteral("6B:CD:FE:4D:AB:10")));
        QTest::keyClick(view, Qt::Key_Enter);
        QCOMPARE(Windows().size(), 2);
        quorrel::AdvertiserDetailWindow* sensor = Windows().front();
        if (sensor->address() != QStringLiteral("11:22:33:44:55:66"))
            sensor = Windows().back();
        // The name comes from the table at once; the advert's tree with the next report.
        QVERIFY2(sensor->SummaryText().startsWith(QStringLiteral("Sensor\n")),
                 qPrintable(sensor->SummaryText()));
        QCOMPARE(sensor->tree()->topLevelItemCount(), 0);
        Report(kSensor, -71, kSensorAdv);
        QTRY_COMPARE_WITH_TIMEOUT(sensor->tree()->topLevelItemCount(), 3, 2000);
        QCOMPARE(sensor->tree()->topLevelItem(1)->child(0)->text(1), QStringLiteral("Sensor"));
    }

    void closesCleanlyWhileReportsStream() {
        DoubleClick(RowOf(QStringLiteral("6B:CD:FE:4D:AB:10")));
        QPointer<quorrel::AdvertiserDetailWindow> window = Windows().front();
        for (int i = 0; i < 3000; ++i) {
            Report(kBeacon, -40 - i % 50, IBeaconAdv());
            Report(kSensor, -70, kSensorAdv);
            if (i % 100 == 0)
                QCoreApplication::processEvents();
            if (i == 1500)
                window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QVERIFY(Windows().isEmpty());
        // A window opened again starts a new history and follows the reports.
        DoubleClick(RowOf(QStringLiteral("6B:CD:FE:4D:AB:10")));
        Report(kBeacon, -45, IBeaconAdv());
        QTRY_COMPARE_WITH_TIMEOUT(Windows().front()->ChartPointCount(), 1, 2000);
    }
};

int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    AdvertiserDetailTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "advertiser_detail_test.moc"
