// SPDX-License-Identifier: GPL-3.0-or-later
// The window's sensor readings, offscreen, fed by a simulated scanner: the Sensors tab after
// the designed tabs filling and updating live, sorted and searched as the other views are;
// the detail window's sensor line and the chosen value charted beside the RSSI; a capture
// replayed through the window, its values named in either language at the capture's own
// times; and the keys file's problems and wrong keys said in the log.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/advertiser_detail_window.h"
#include "app/capture_controls.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/models/stats_table_model.h"
#include "app/search_field.h"
#include "app/sensor_page.h"
#include "app/tests/window_under_test.h"
#include "app/window_assembly.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "detail_window_reading.h"
#include "live_scanner.h"
#include "sightings/testing/manual_clock.h"
#include "sightings/time_text.h"

namespace {

using StepClock = quorrel::ManualClock;

using Address = std::array<uint8_t, 6>;
const Address kThermometer = {0xA4, 0xC1, 0x38, 0x11, 0x22, 0x33};
const Address kGovee = {0xE3, 0x60, 0x59, 0x12, 0x34, 0x56};
const Address kBeacon = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};
const Address kShelly = {0x54, 0x48, 0xE6, 0x8F, 0x80, 0xA5};
const Address kButton = {0x3C, 0x2E, 0xF5, 0x00, 0x00, 0x0B};

std::vector<uint8_t> Hex(const char* text) {
    const QByteArray bytes = QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    return {bytes.begin(), bytes.end()};
}

// A Xiaomi thermometer on the ATC1441 firmware: temperature in tenths, humidity and battery.
std::vector<uint8_t> AtcAdvert(int tenths, int humidity, int battery) {
    std::vector<uint8_t> adv = Hex("020106 10161a18 a4c138112233");
    adv.push_back(uint8_t((tenths >> 8) & 0xFF));
    adv.push_back(uint8_t(tenths & 0xFF));
    adv.push_back(uint8_t(humidity));
    adv.push_back(uint8_t(battery));
    for (uint8_t b : {0x0B, 0x8C, 0x12})  // 2.956 V, frame counter
        adv.push_back(b);
    return adv;
}

// Govee H5075: 21.7 °C, 50.2 %, battery 100 %.
const std::vector<uint8_t> kGoveeAdvert =
    Hex("020106 0d0947564835303735 5f31323334 09ff88ec0003519e6400");
// An iBeacon: major 1, minor 2, measured power -59 dBm.
const std::vector<uint8_t> kIbeaconAdvert =
    Hex("020106 1aff4c000215 00112233445566778899aabbccddeeff 0001 0002 c5");
// Not a sensor: a name and a flags structure.
const std::vector<uint8_t> kPlainAdvert = Hex("020106 0509 41424344");
// The published BTHome v2 encrypted example of this address.
const std::vector<uint8_t> kEncryptedAdvert = Hex("020106 1216d2fc 41a47266c95f730011223378237214");

// Shelly BLU Button1 (BTHome): its packet id, battery 100 %, the button's code.
std::vector<uint8_t> ButtonAdvert(int packet, int code) {
    std::vector<uint8_t> adv = Hex("020106 0a16d2fc 44");
    for (int b : {0x00, packet, 0x01, 0x64, 0x3A, code})
        adv.push_back(uint8_t(b));
    const std::vector<uint8_t> name = Hex("0a09534242542d30303243");  // SBBT-002C
    adv.insert(adv.end(), name.begin(), name.end());
    return adv;
}

}  // namespace

class SensorWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir config_;
    std::unique_ptr<quorrel::SightingTable> table_;
    StepClock clock_;
    std::unique_ptr<MainWindow> form_;
    quorrel::testing::LiveScanner scanner_;
    quorrel::CaptureControls* controls_ = nullptr;  // the window's, as 打开捕获 uses them

    void Open() {
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    scanner_.MakeController());
        // As the program does: the keys are loaded once and go to the pipeline's options.
        quorrel::PipelineOptions options;
        options.sensorKeys = quorrel::WindowSensorKeys(*form_);
        controls_ = quorrel::AssembleWindow(*form_, options, {false, {}}, {false, {}});
        form_->show();
        QVERIFY(scanner_.WaitUntilListed(*form_));
    }
    void Report(const Address& address, const std::vector<uint8_t>& adv, int rssi = -60) {
        clock_.nowMs += 10;
        QVERIFY(scanner_.Send(*form_, quorrel::BuildScanReport(address, rssi, adv)));
    }
    void WriteKeys(const QByteArray& text) {
        QDir(config_.path()).mkpath(QStringLiteral("Quorrel"));
        QFile file(config_.path() + QStringLiteral("/Quorrel/keys.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QAbstractItemModel* SensorView() {
        return quorrel::WidgetsOf(*form_).sensorPage->view()->model();
    }
    QString Cell(int row, int column) { return SensorView()->index(row, column).data().toString(); }
    // The statistics view's cell of `address`'s row.
    QString StatsCell(const QString& address, int column) {
        const QAbstractItemModel& stats = form_->statsModel();
        for (int row = 0; row < stats.rowCount(); ++row) {
            if (stats.index(row, 1).data().toString() == address)
                return stats.index(row, column).data().toString();
        }
        return {};
    }
    int RowOf(const QString& address) {
        for (int row = 0; row < SensorView()->rowCount(); ++row) {
            if (Cell(row, 0) == address)
                return row;
        }
        return -1;
    }
    QString Log() { return quorrel::WidgetsOf(*form_).Memo1->toPlainText(); }
    quorrel::AdvertiserDetailWindow* OpenDetail(const QString& address) {
        quorrel::WidgetsOf(*form_).PageControl1->setCurrentWidget(
            quorrel::WidgetsOf(*form_).sensorPage->page());
        QTableView* view = quorrel::WidgetsOf(*form_).sensorPage->view();
        const int row = RowOf(address);
        if (row < 0)
            return nullptr;
        const QPoint center = view->visualRect(SensorView()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, center);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, center);
        const auto windows = form_->findChildren<quorrel::AdvertiserDetailWindow*>();
        return windows.size() == 1 ? windows.front() : nullptr;
    }

private slots:
    void init() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        QFile::remove(config_.path() + QStringLiteral("/Quorrel/keys.conf"));
    }
    void cleanup() {
        form_.reset();
        table_.reset();
    }

    void sensorsTabIsLastAndFillsLive() {
        Open();
        QTabWidget* pages = quorrel::WidgetsOf(*form_).PageControl1;
        QCOMPARE(pages->count(), 4);
        QCOMPARE(pages->indexOf(quorrel::WidgetsOf(*form_).TabSheet1), 0);
        QCOMPARE(pages->indexOf(quorrel::WidgetsOf(*form_).TabSheet2), 1);
        QCOMPARE(pages->indexOf(quorrel::WidgetsOf(*form_).TabSheet3), 2);
        QCOMPARE(pages->indexOf(quorrel::WidgetsOf(*form_).sensorPage->page()), 3);
        QCOMPARE(pages->tabText(3), QStringLiteral("传感器"));
        // The designed tabs keep their width; the new one stays clear of the search field.
        for (int tab = 0; tab < 3; ++tab)
            QCOMPARE(pages->tabBar()->tabRect(tab).width(), 150);
        const QRect last = pages->tabBar()->tabRect(3);
        QVERIFY(pages->tabBar()->mapTo(form_.get(), last.topRight()).x() <
                quorrel::WidgetsOf(*form_).edtSearch->geometry().left());

        Report(kThermometer, AtcAdvert(232, 46, 90));
        Report(kBeacon, kPlainAdvert);
        Report(kGovee, kGoveeAdvert);
        QCOMPARE(SensorView()->rowCount(), 2);
        QCOMPARE(SensorView()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("读数"));
        const int atc = RowOf(QStringLiteral("A4:C1:38:11:22:33"));
        QVERIFY(atc >= 0);
        QCOMPARE(Cell(atc, 1), QStringLiteral("Xiaomi"));
        QCOMPARE(Cell(atc, 2), QStringLiteral("LYWSD03MMC_ATC"));
        // Each value named; the battery only in its own column.
        QCOMPARE(Cell(atc, 3), QStringLiteral("温度 23.2 °C · 湿度 46 % · 电压 2.956 V"));
        QCOMPARE(Cell(atc, 4), QStringLiteral("90 %"));
        // The time as the statistics view writes its times, "2026-12-17 11:52:3".
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}(-\\d{1,2}){2} \\d{1,2}(:\\d{1,2}){2}$"))
                     .match(Cell(atc, 5))
                     .hasMatch(),
                 qPrintable(Cell(atc, 5)));
        const int govee = RowOf(QStringLiteral("E3:60:59:12:34:56"));
        QCOMPARE(Cell(govee, 2), QStringLiteral("H5075"));
        QCOMPARE(Cell(govee, 3), QStringLiteral("温度 21.7 °C · 湿度 50.2 %"));

        // A stream of new readings reaches the row on the view timer, the last one shown.
        for (int tenths = -50; tenths <= -10; tenths += 10)
            scanner_.Stream(quorrel::BuildScanReport(kThermometer, -60, AtcAdvert(tenths, 80, 85)));
        QVERIFY(scanner_.Settle(*form_));
        QCOMPARE(Cell(atc, 3), QStringLiteral("温度 -1.0 °C · 湿度 80 % · 电压 2.956 V"));
        QCOMPARE(Cell(atc, 4), QStringLiteral("85 %"));
        QCOMPARE(SensorView()->rowCount(), 2);

        form_->ClearEverything();
        QCOMPARE(SensorView()->rowCount(), 0);
    }

    void sortsAndSearchesAsTheOtherViews() {
        Open();
        Report(kGovee, kGoveeAdvert);
        Report(kThermometer, AtcAdvert(232, 46, 90));
        QCOMPARE(Cell(0, 2), QStringLiteral("H5075"));  // the order of the first readings

        // A click on the battery header sorts ascending: 90 % before 100 %.
        quorrel::WidgetsOf(*form_).PageControl1->setCurrentWidget(
            quorrel::WidgetsOf(*form_).sensorPage->page());
        QHeaderView* header = quorrel::WidgetsOf(*form_).sensorPage->view()->horizontalHeader();
        const QPoint battery(header->sectionViewportPosition(4) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, battery);
        QCOMPARE(Cell(0, 2), QStringLiteral("LYWSD03MMC_ATC"));
        QCOMPARE(Cell(1, 2), QStringLiteral("H5075"));
        // Sorted, a new reading moves its row on the view timer.
        Report(kThermometer, AtcAdvert(232, 46, 100));
        Report(kGovee, kGoveeAdvert);
        QTRY_COMPARE(Cell(1, 2), QStringLiteral("LYWSD03MMC_ATC"));

        quorrel::WidgetsOf(*form_).edtSearch->setText(QStringLiteral("govee"));
        quorrel::WidgetsOf(*form_).edtSearch->ApplyNow();
        QCOMPARE(SensorView()->rowCount(), 1);
        QCOMPARE(Cell(0, 1), QStringLiteral("Govee"));
        quorrel::WidgetsOf(*form_).edtSearch->setText(QStringLiteral("a4:c1"));
        quorrel::WidgetsOf(*form_).edtSearch->ApplyNow();
        QCOMPARE(SensorView()->rowCount(), 1);
        QCOMPARE(Cell(0, 0), QStringLiteral("A4:C1:38:11:22:33"));
    }

    void detailWindowShowsAndChartsTheChosenValue() {
        Open();
        // An advert without readings (a scan response) a few seconds before the reading: the
        // chart opens on both reports, the temperature at its own second.
        Report(kThermometer, kPlainAdvert);
        clock_.nowMs += 3000;
        Report(kThermometer, AtcAdvert(232, 46, 90));
        quorrel::AdvertiserDetailWindow* window = OpenDetail(QStringLiteral("A4:C1:38:11:22:33"));
        QVERIFY(window);
        // The latest reading at once, before any report reaches the window.
        QVERIFY2(quorrel::testing::SensorLine(window).startsWith(
                     QStringLiteral("Xiaomi LYWSD03MMC_ATC  温度 23.2 °C · 温度 73.76 °F · "
                                    "湿度 46 % · 电量 90 % · 电压 2.956 V")),
                 qPrintable(quorrel::testing::SensorLine(window)));
        QComboBox* chooser = quorrel::testing::ValueChooser(window);
        // The RSSI alone, then the values by their names; a thermometer starts on its temperature.
        QCOMPARE(chooser->count(), 6);
        QCOMPARE(chooser->itemText(0), QStringLiteral("仅 RSSI"));
        QCOMPARE(chooser->currentData().toString(), QStringLiteral("tempc"));
        QCOMPARE(chooser->currentText(), QStringLiteral("温度 (°C)"));
        QCOMPARE(quorrel::testing::ChartPoints(window), 2);
        QCOMPARE(quorrel::testing::ChartValuePoints(window), 1);

        // The reading heard before the window opened is charted with the six after it.
        for (int k = 0; k < 6; ++k)
            Report(kThermometer, AtcAdvert(200 + k, 50 + k, 90));
        QTRY_COMPARE_WITH_TIMEOUT(quorrel::testing::ChartValuePoints(window), 7, 2000);
        QCOMPARE(quorrel::testing::ChartPoints(window), 8);
        QTRY_VERIFY(quorrel::testing::SensorLine(window).contains(QStringLiteral("温度 20.5 °C")));
        chooser->setCurrentIndex(chooser->findData(QStringLiteral("hum")));
        QCOMPARE(quorrel::testing::ChartValuePoints(window), 7);

        // An advert of another advertiser charts nothing here; one without the value neither.
        Report(kGovee, kGoveeAdvert);
        Report(kThermometer, kPlainAdvert);
        QTest::qWait(250);
        QCOMPARE(quorrel::testing::ChartValuePoints(window), 7);
        QCOMPARE(quorrel::testing::ChartPoints(window), 9);
        window->close();

        // Opened while receiving is stopped, the window shows the latest reading it can.
        Report(kThermometer, Hex("020106 12161a18332211 38c1a4 0809 3075 8c0b 5a 12 05"));
        quorrel::WidgetsOf(*form_).chkstoprev->setChecked(true);
        QTRY_VERIFY(form_->findChildren<quorrel::AdvertiserDetailWindow*>().isEmpty());
        window = OpenDetail(QStringLiteral("A4:C1:38:11:22:33"));
        QVERIFY(window);
        QVERIFY2(quorrel::testing::SensorLine(window).contains(QStringLiteral("LYWSD03MMC_PVVX")),
                 qPrintable(quorrel::testing::SensorLine(window)));
        QVERIFY2(quorrel::testing::SensorLine(window).contains(
                     QStringLiteral("hum 300.00 % is outside 0..100 %")),
                 qPrintable(quorrel::testing::SensorLine(window)));
    }

    // A button's presses in its detail window, newest first: a press sent several times under
    // one packet id is one row, the list keeps a bounded few, and a sensor without events shows
    // no list.
    void detailWindowListsTheLatestEvents() {
        Open();
        for (int k = 0; k < 3; ++k)
            Report(kButton, ButtonAdvert(1, 1));
        Report(kButton, ButtonAdvert(2, 1));
        Report(kThermometer, AtcAdvert(232, 46, 90));
        QTRY_VERIFY(RowOf(QStringLiteral("3C:2E:F5:00:00:0B")) >= 0);
        quorrel::AdvertiserDetailWindow* window = OpenDetail(QStringLiteral("3C:2E:F5:00:00:0B"));
        QVERIFY(window);
        auto* events = window->findChild<QTreeWidget*>(QStringLiteral("sensorEvents"));
        QVERIFY(events);
        QVERIFY(events->isVisible());
        QCOMPARE(events->topLevelItemCount(), 2);
        QCOMPARE(events->headerItem()->text(1), QStringLiteral("数值"));
        QCOMPARE(events->topLevelItem(0)->text(2), QStringLiteral("按下"));

        Report(kButton, ButtonAdvert(3, 2));
        Report(kButton, ButtonAdvert(3, 2));
        QTRY_COMPARE(events->topLevelItemCount(), 3);
        QCOMPARE(events->topLevelItem(0)->text(1), QStringLiteral("按键"));
        QCOMPARE(events->topLevelItem(0)->text(2), QStringLiteral("双击"));
        QCOMPARE(events->topLevelItem(0)->text(3), QStringLiteral("1"));
        QCOMPARE(events->topLevelItem(1)->text(2), QStringLiteral("按下"));

        for (int packet = 4; packet < 34; ++packet)
            Report(kButton, ButtonAdvert(packet, packet == 33 ? 4 : 1));
        QTRY_COMPARE(events->topLevelItem(0)->text(2), QStringLiteral("长按"));
        QCOMPARE(events->topLevelItemCount(), int(quorrel::AdvertiserTracker::kHeldEvents));
        window->close();

        QTRY_VERIFY(form_->findChildren<quorrel::AdvertiserDetailWindow*>().isEmpty());
        window = OpenDetail(QStringLiteral("A4:C1:38:11:22:33"));
        QVERIFY(window);
        QVERIFY(window->findChild<QTreeWidget*>(QStringLiteral("sensorEvents"))->isHidden());
    }

    // The sensors capture replayed as fast as it goes, as 打开捕获 does, in both interface
    // languages: the Sensors tab names each value in the language and gives the latest
    // reading's time in the capture as the statistics view gives it, and a thermometer's
    // detail window opened after the replay charts its reports spread over the capture's
    // minute.
    void replayShowsNamedValuesAtTheCapturesTimes() {
        const struct {
            const char* language;
            const char* readings;
            const char* chosen;
        } cases[] = {
            {"zh", "温度 25.0 °C · 湿度 44 % · 电压 2.956 V", "温度 (°C)"},
            {"en", "temperature 25.0 °C · humidity 44 % · voltage 2.956 V", "temperature (°C)"},
        };
        const QString address = QStringLiteral("A4:C1:38:11:22:33");
        for (const auto& c : cases) {
            QVERIFY(quorrel::InstallInterfaceLanguage(*QCoreApplication::instance(), c.language));
            Open();
            QSignalSpy finished(controls_, &quorrel::CaptureControls::replayFinished);
            controls_->StartReplay(QString::fromUtf8(QUORREL_SENSORS_CAPTURE), 0);
            QVERIFY(finished.wait(20000));

            QTRY_COMPARE(Cell(RowOf(address), 3), QString::fromUtf8(c.readings));
            QCOMPARE(Cell(RowOf(address), 4), QStringLiteral("90 %"));
            // The thermometer's last advert in the capture is at 1800000061.000.
            const QString last = QString::fromStdString(quorrel::TimeText(1800000061));
            QCOMPARE(Cell(RowOf(address), 5), last);
            QTRY_COMPARE(StatsCell(address, 6), last);

            // Its four adverts in the capture, from .100 to 61.000, with their temperatures.
            quorrel::AdvertiserDetailWindow* window = OpenDetail(address);
            QVERIFY(window);
            QTRY_COMPARE_WITH_TIMEOUT(quorrel::testing::ChartPoints(window), 4, 2000);
            QCOMPARE(quorrel::testing::ChartValuePoints(window), 4);
            bool found = false;
            const QCPRange drawn = window->findChild<QCPGraph*>(QStringLiteral("reportPointsGraph"))
                                       ->data()
                                       ->keyRange(found);
            QVERIFY(found);
            QVERIFY2(qAbs(drawn.size() - 60.9) < 0.01, qPrintable(QString::number(drawn.size())));
            QCOMPARE(quorrel::testing::ValueChooser(window)->currentText(),
                     QString::fromUtf8(c.chosen));
            // A maximised window gives the readings its room: the line shows whole.
            form_->resize(1300, 850);
            QTableView* view = quorrel::WidgetsOf(*form_).sensorPage->view();
            const QModelIndex readings = SensorView()->index(RowOf(address), 3);
            QTRY_VERIFY(view->visualRect(readings).width() >
                        view->fontMetrics().horizontalAdvance(readings.data().toString()) + 10);
            QVERIFY2(quorrel::testing::SensorLine(window).contains(
                         QString::fromUtf8(c.readings).section(QStringLiteral(" · "), 0, 0)),
                     qPrintable(quorrel::testing::SensorLine(window)));
            cleanup();
            quorrel::RemoveInterfaceLanguage(*QCoreApplication::instance());
            if (QTest::currentTestFailed()) {
                qWarning("in %s", c.language);
                return;
            }
        }
    }

    // An iBeacon's values are its major, minor and measured power, which never change: its
    // chart starts on the RSSI alone, and any of them can still be chosen.
    void beaconChartStartsOnTheRssi() {
        Open();
        Report(kBeacon, kIbeaconAdvert);
        quorrel::AdvertiserDetailWindow* window = OpenDetail(QStringLiteral("6B:CD:FE:4D:AB:10"));
        QVERIFY(window);
        QComboBox* chooser = quorrel::testing::ValueChooser(window);
        QCOMPARE(chooser->count(), 4);
        QCOMPARE(chooser->currentText(), QStringLiteral("仅 RSSI"));
        for (int k = 0; k < 3; ++k)
            Report(kBeacon, kIbeaconAdvert, -60 - k);
        QTRY_COMPARE_WITH_TIMEOUT(quorrel::testing::ChartPoints(window), 4, 2000);
        QCOMPARE(quorrel::testing::ChartValuePoints(window), 0);
        QVERIFY(!window->findChild<QCustomPlot*>(QStringLiteral("rssiChart"))->yAxis2->visible());
        chooser->setCurrentIndex(chooser->findData(QStringLiteral("major")));
        QCOMPARE(quorrel::testing::ChartValuePoints(window), 4);
        QCOMPARE(chooser->currentText(), QStringLiteral("Major"));
    }

    void keysFileProblemsAndWrongKeysAreLoggedOnce() {
        struct Case {
            const char* what;
            QByteArray keys;
            const char* logged;  // a part of the one line logged
        };
        const Case cases[] = {
            {"a malformed line", "A4:C1:38:11:22:33 nothex\n", "传感器密钥文件无法使用"},
            {"a wrong key", "54:48:E6:8F:80:A5 231d39c1d7cc1ab1aee224cd096db933\n",
             "54:48:E6:8F:80:A5 的传感器密钥不符"},
        };
        for (const Case& c : cases) {
            WriteKeys(c.keys);
            Open();
            Report(kShelly, kEncryptedAdvert);
            Report(kShelly, kEncryptedAdvert);
            const QString log = Log();
            QCOMPARE(log.count(QString::fromUtf8(c.logged)), 1);
            QVERIFY2(!log.contains(QStringLiteral("231d39")), c.what);
            cleanup();
        }
    }
};

QTEST_MAIN(SensorWindowTest)
#include "sensor_window_test.moc"
