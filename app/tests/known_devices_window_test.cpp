// SPDX-License-Identifier: GPL-3.0-or-later
// The window's known devices, offscreen, fed by a simulated scanner as the program is: the
// devices file's problems said once in the log, each alert of a known device one line of the
// log in the window's language as it starts and ends (the hold runs on the real timers), a
// desktop notification per alert through python3-dbusmock's notification service on a bus of
// the test's own, and the Devices tab after the designed ones, offered for export.
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/interface_language.h"
#include "app/known_devices_page.h"
#include "app/main_window.h"
#include "app/sensor_page.h"
#include "app/table_export_view.h"
#include "app/tests/window_under_test.h"
#include "app/window_alerts.h"
#include "app/window_assembly.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "live_scanner.h"
#include "private_bus.h"
#include "sightings/testing/manual_clock.h"

namespace {

using Address = std::array<uint8_t, 6>;
const Address kThermometer = {0xA4, 0xC1, 0x38, 0x11, 0x22, 0x33};
const Address kStranger = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};

std::vector<uint8_t> Hex(const char* text) {
    const QByteArray bytes = QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    return {bytes.begin(), bytes.end()};
}

// A Xiaomi thermometer on the ATC1441 firmware: temperature in tenths, humidity and battery.
std::vector<uint8_t> AtcAdvert(int tenths) {
    std::vector<uint8_t> adv = Hex("020106 10161a18 a4c138112233");
    adv.push_back(uint8_t((tenths >> 8) & 0xFF));
    adv.push_back(uint8_t(tenths & 0xFF));
    for (uint8_t b : {46, 90, 0x0B, 0x8C, 0x12})
        adv.push_back(uint8_t(b));
    return adv;
}

// A thermometer known by its address with two alerts, a tag never heard, and a malformed
// line between them (line 5).
const char kDevicesFile[] =
    "[thermometer]\n"
    "address = A4:C1:38:11:22:33\n"
    "alert = tempc > 25\n"
    "alert = leaves after 1\n"
    "this is no setting\n"
    "[door tag]\n"
    "name = DOORTAG\n";

}  // namespace

class KnownDevicesWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir config_;
    std::unique_ptr<quorrel::testing::PrivateBus> bus_;
    std::unique_ptr<quorrel::SightingTable> table_;
    quorrel::ManualClock clock_;
    std::unique_ptr<MainWindow> form_;
    quorrel::testing::LiveScanner scanner_;

    void WriteDevices(const QByteArray& text) {
        QDir(config_.path()).mkpath(QStringLiteral("Quorrel"));
        QFile file(config_.path() + QStringLiteral("/Quorrel/devices.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // As main does: the known devices loaded once, their alerts followed.
    void Open() {
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    scanner_.MakeController());
        quorrel::PipelineOptions options;
        options.knownDevices = quorrel::WindowKnownDevices(*form_);
        options.alerts = true;
        quorrel::AssembleWindow(*form_, options, {false, {}}, {false, {}});
        form_->show();
        QVERIFY(scanner_.WaitUntilListed(*form_));
    }
    void Report(const Address& address, const std::vector<uint8_t>& adv, int rssi = -60) {
        clock_.nowMs += 10;
        QVERIFY(scanner_.Send(*form_, quorrel::BuildScanReport(address, rssi, adv)));
    }
    QString Log() { return quorrel::WidgetsOf(*form_).Memo1->toPlainText(); }
    quorrel::KnownDevicesPage* Page() {
        return form_->findChild<quorrel::KnownDevicesPage*>(QStringLiteral("knownDevices"));
    }
    QString Cell(int row, int column) {
        return Page()->view()->model()->index(row, column).data().toString();
    }
    int RowOf(const QString& name) {
        for (int row = 0; row < Page()->view()->model()->rowCount(); ++row) {
            if (Cell(row, 0) == name)
                return row;
        }
        return -1;
    }

private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        // The session bus is the test's own, before anything in the process opens one: it has
        // no notification service until a case starts one.
        bus_ = std::make_unique<quorrel::testing::PrivateBus>();
        QVERIFY(!bus_->address().empty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus_->address()));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }
    void init() { WriteDevices(kDevicesFile); }
    void cleanup() {
        form_.reset();
        table_.reset();
        QVERIFY(
            quorrel::InstallInterfaceLanguage(*QCoreApplication::instance(), QStringLiteral("zh")));
    }

    // The file's problem is said once and the rest read; the thermometer's alerts come to the
    // log once as they start and end, in either language, on a bus with no notification
    // service, which the window passes over in silence.
    void alertsComeToTheLogInTheWindowsLanguage() {
        const struct {
            const char* language;
            const char* problem;
            const char* warm;
            const char* cool;
            const char* leaves;
        } cases[] = {
            {"zh", "已知设备文件：%1: line 5: not a [device] line nor a key = value line",
             "告警：thermometer 的“tempc > 25”开始（tempc 26.2）",
             "告警：thermometer 的“tempc > 25”结束（tempc 24.1）",
             "告警：thermometer 的“leaves after 1”开始"},
            {"en", "Known devices file: %1: line 5: not a [device] line nor a key = value line",
             "Alert: thermometer “tempc > 25” started (tempc 26.2)",
             "Alert: thermometer “tempc > 25” ended (tempc 24.1)",
             "Alert: thermometer “leaves after 1” started"},
        };
        for (const auto& c : cases) {
            QVERIFY(quorrel::InstallInterfaceLanguage(*QCoreApplication::instance(), c.language));
            Open();
            const QString problem = QString::fromUtf8(c.problem).arg(
                config_.path() + QStringLiteral("/Quorrel/devices.conf"));
            QTRY_COMPARE(Log().count(problem), 1);

            Report(kThermometer, AtcAdvert(232));
            Report(kStranger, Hex("020106 0509 41424344"));
            // 24.8 is under the limit but within the hysteresis: the alert holds.
            for (int tenths : {262, 255, 248, 241})
                Report(kThermometer, AtcAdvert(tenths));
            QTRY_COMPARE(Log().count(QString::fromUtf8(c.cool)), 1);
            const QString log = Log();
            QCOMPARE(log.count(QString::fromUtf8(c.warm)), 1);
            QCOMPARE(log.count(QString::fromUtf8(c.cool)), 1);
            QVERIFY(log.indexOf(QString::fromUtf8(c.warm)) <
                    log.indexOf(QString::fromUtf8(c.cool)));
            // Unheard for a second on the real clock, it leaves, once.
            QTRY_COMPARE_WITH_TIMEOUT(Log().count(QString::fromUtf8(c.leaves)), 1, 10000);
            QCOMPARE(Log().count(QStringLiteral("thermometer")), 3);
            cleanup();
        }
    }

    // Each alert that starts or ends is one notification, its text the log's.
    void alertsBecomeDesktopNotifications() {
        QVERIFY(bus_->StartNotifications());
        Open();
        Report(kThermometer, AtcAdvert(262));
        Report(kThermometer, AtcAdvert(231));
        const QString started =
            QStringLiteral("告警：thermometer 的“tempc > 25”开始（tempc 26.2）");
        const QString ended = QStringLiteral("告警：thermometer 的“tempc > 25”结束（tempc 23.1）");
        QTRY_COMPARE_WITH_TIMEOUT(bus_->Notifications().size(), 2, 10000);
        const QList<QPair<QString, QString>> notes = bus_->Notifications();
        QCOMPARE(notes[0].first, QStringLiteral("Quorrel 告警：thermometer"));
        QCOMPARE(notes[0].second, started);
        QCOMPARE(notes[1].second, ended);
        bus_->StopNotifications();
    }

    // The Devices tab comes after the designed tabs, lists every device of the file in its
    // order, follows the thermometer's reports and alerts, and is offered for export.
    void devicesTabListsTheKnownDevices() {
        Open();
        QTabWidget* pages = quorrel::WidgetsOf(*form_).PageControl1;
        QVERIFY(Page());
        QCOMPARE(pages->indexOf(Page()->page()), pages->count() - 1);
        QCOMPARE(pages->indexOf(quorrel::WidgetsOf(*form_).sensorPage->page()), pages->count() - 2);
        QCOMPARE(pages->tabText(pages->count() - 1), QStringLiteral("设备"));
        const std::optional<quorrel::OfferedTable> offered =
            quorrel::TableOfferedBy(Page()->page());
        QVERIFY(offered);
        QCOMPARE(offered->name, QStringLiteral("devices"));

        QAbstractItemModel* view = Page()->view()->model();
        QCOMPARE(view->rowCount(), 2);
        const QStringList captions = {QStringLiteral("名称"),     QStringLiteral("在场"),
                                      QStringLiteral("最后听到"), QStringLiteral("最后地址"),
                                      QStringLiteral("RSSI"),     QStringLiteral("读数"),
                                      QStringLiteral("告警")};
        for (int column = 0; column < captions.size(); ++column)
            QCOMPARE(view->headerData(column, Qt::Horizontal).toString(), captions[column]);
        const int tag = RowOf(QStringLiteral("door tag"));
        QVERIFY(tag >= 0);
        QCOMPARE(Cell(tag, 1), QStringLiteral("不在"));
        QCOMPARE(Cell(tag, 2), QString());
        QCOMPARE(Cell(tag, 6), QString());

        Report(kThermometer, AtcAdvert(262), -55);
        const int thermometer = RowOf(QStringLiteral("thermometer"));
        QTRY_COMPARE(Cell(thermometer, 1), QStringLiteral("在"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}(-\\d{1,2}){2} \\d{1,2}(:\\d{1,2}){2}$"))
                     .match(Cell(thermometer, 2))
                     .hasMatch(),
                 qPrintable(Cell(thermometer, 2)));
        QCOMPARE(Cell(thermometer, 3), QStringLiteral("A4:C1:38:11:22:33"));
        QCOMPARE(Cell(thermometer, 4), QStringLiteral("-55"));
        QCOMPARE(Cell(thermometer, 5),
                 QStringLiteral("温度 26.2 °C · 湿度 46 % · 电压 2.956 V · 电量 90 %"));
        QTRY_COMPARE(Cell(thermometer, 6), QStringLiteral("tempc > 25"));
        // Unheard, it is gone and its leaving alert holds as well.
        QTRY_COMPARE_WITH_TIMEOUT(Cell(thermometer, 1), QStringLiteral("不在"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Cell(thermometer, 6).contains(QStringLiteral("leaves after 1")),
                                 10000);
        QCOMPARE(Cell(thermometer, 3), QStringLiteral("A4:C1:38:11:22:33"));
    }
};

QTEST_MAIN(KnownDevicesWindowTest)
#include "known_devices_window_test.moc"
