// SPDX-License-Identifier: GPL-3.0-or-later
// A detail window follows a known device through its private addresses, offscreen, in the
// real window fed by a simulated scanner: a phone known by the Bluetooth Core standard's
// sample identity resolving key is heard from one address, then another. Its window, opened
// from the statistics view or from the Devices tab, charts the reports of both and names the
// phone and its current address; a stranger's window stays the address's alone.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/advertiser_detail_window.h"
#include "app/interface_language.h"
#include "app/known_devices_page.h"
#include "app/main_window.h"
#include "app/tests/window_under_test.h"
#include "app/window_alerts.h"
#include "app/window_assembly.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "detail_window_reading.h"
#include "known/address_resolver.h"
#include "live_scanner.h"
#include "sightings/testing/manual_clock.h"

namespace {

using Address = std::array<uint8_t, 6>;

const char kIrk[] = "ec0234a357c8ad05341010a60a397d9b";

// A resolvable private address made with the sample key from `prand`.
Address PrivateAddress(uint32_t prand) {
    const quorrel::IdentityResolvingKey irk = *quorrel::ParseIdentityResolvingKey(kIrk);
    prand = (prand & 0x3FFFFF) | 0x400000;
    const uint32_t hash = quorrel::AddressHasher(irk).Hash(prand);
    return {uint8_t(prand >> 16), uint8_t(prand >> 8), uint8_t(prand),
            uint8_t(hash >> 16),  uint8_t(hash >> 8),  uint8_t(hash)};
}

QString Text(const Address& a) {
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
}

const Address kFirst = PrivateAddress(0x708194);  // the standard's sample address
const Address kSecond = PrivateAddress(0x123456);
const Address kStranger = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};
const std::vector<uint8_t> kPhoneAdv = {0x02, 0x01, 0x1A, 0x03, 0x03, 0x6F, 0xFD};
const std::vector<uint8_t> kStrangerAdv = {0x02, 0x01, 0x06, 0x04, 0x09, 'A', 'B', 'C'};

// The phone, and a watch that is never heard.
const char kDevicesFile[] =
    "[phone]\n"
    "irk = ec0234a357c8ad05341010a60a397d9b\n"
    "[watch]\n"
    "irk = 00112233445566778899aabbccddeeff\n";

void DoubleClick(QTableView* view, const QModelIndex& index) {
    const QPoint center = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, center);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, center);
}

}  // namespace

class FollowedIdentityTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir config_;
    std::unique_ptr<quorrel::SightingTable> table_;
    quorrel::ManualClock clock_;
    std::unique_ptr<MainWindow> form_;
    quorrel::testing::LiveScanner scanner_;

    // As main does: the known devices loaded once.
    void Open() {
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    scanner_.MakeController());
        quorrel::PipelineOptions options;
        options.knownDevices = quorrel::WindowKnownDevices(*form_);
        quorrel::AssembleWindow(*form_, options, {false, {}}, {false, {}});
        form_->show();
        QVERIFY(scanner_.WaitUntilListed(*form_));
    }
    void Report(const Address& address, int rssi, const std::vector<uint8_t>& adv) {
        clock_.nowMs += 10;
        QVERIFY(scanner_.Send(*form_, quorrel::BuildScanReport(address, rssi, adv)));
    }
    QList<quorrel::AdvertiserDetailWindow*> Windows() {
        return form_->findChildren<quorrel::AdvertiserDetailWindow*>();
    }
    quorrel::AdvertiserDetailWindow* WindowTitled(const QString& title) {
        for (quorrel::AdvertiserDetailWindow* window : Windows()) {
            if (window->windowTitle() == title)
                return window;
        }
        return nullptr;
    }
    static QString Followed(const QWidget* window) {
        auto* label = window->findChild<QLabel*>(QStringLiteral("followedIdentity"));
        return label ? label->text() : QStringLiteral("(none)");
    }
    static bool ShowsText(const QWidget* window, const QString& text) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text() == text)
                return true;
        }
        return false;
    }
    // Double clicks the statistics view's row of `address`.
    void OpenFromStats(const Address& address) {
        QTableView* view = quorrel::WidgetsOf(*form_).ListView1;
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 1).data().toString() == Text(address))
                return DoubleClick(view, model->index(row, 1));
        }
        QFAIL(qPrintable(Text(address) + QStringLiteral(" is not in the statistics view")));
    }
    // Double clicks the Devices tab's row of `name`.
    void OpenFromDevices(const QString& name) {
        auto* page = form_->findChild<quorrel::KnownDevicesPage*>(QStringLiteral("knownDevices"));
        QVERIFY(page);
        quorrel::WidgetsOf(*form_).PageControl1->setCurrentWidget(page->page());
        QAbstractItemModel* model = page->view()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == name)
                return DoubleClick(page->view(), model->index(row, 0));
        }
        QFAIL(qPrintable(name + QStringLiteral(" is not in the Devices tab")));
    }

private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        QDir(config_.path()).mkpath(QStringLiteral("Quorrel"));
        QFile file(config_.path() + QStringLiteral("/Quorrel/devices.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kDevicesFile);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    void init() { Open(); }
    void cleanup() {
        form_.reset();
        table_.reset();
    }

    // Opened on the phone's first address, the window takes the reports of its second as they
    // come and names the phone with its current address; a double click on the second
    // address's row raises the same window. The stranger's window is as it always was.
    void theWindowOfARowFollowsThePhonesNewAddress() {
        for (int i = 0; i < 3; ++i) {
            Report(kFirst, -60 - i, kPhoneAdv);
            Report(kStranger, -70, kStrangerAdv);
        }
        OpenFromStats(kFirst);
        QCOMPARE(Windows().size(), 1);
        quorrel::AdvertiserDetailWindow* phone = Windows().front();
        QCOMPARE(phone->windowTitle(), QStringLiteral("phone — ") + Text(kFirst));
        QCOMPARE(Followed(phone), QStringLiteral("phone"));
        QCOMPARE(quorrel::testing::ChartPoints(phone), 3);

        for (int i = 0; i < 4; ++i) {
            Report(kSecond, -50 - i, kPhoneAdv);
            Report(kStranger, -71, kStrangerAdv);
        }
        QTRY_COMPARE(quorrel::testing::ChartPoints(phone), 7);
        QTRY_COMPARE(phone->windowTitle(), QStringLiteral("phone — ") + Text(kSecond));
        QVERIFY(ShowsText(phone, Text(kSecond)));
        QVERIFY(!ShowsText(phone, Text(kFirst)));

        OpenFromStats(kSecond);
        QCOMPARE(Windows().size(), 1);

        OpenFromStats(kStranger);
        QCOMPARE(Windows().size(), 2);
        quorrel::AdvertiserDetailWindow* stranger = WindowTitled(Text(kStranger));
        QVERIFY(stranger);
        QCOMPARE(Followed(stranger), QStringLiteral("(none)"));
        QCOMPARE(quorrel::testing::ChartPoints(stranger), 7);
        // An old address of the phone heard again feeds its window, not the stranger's.
        Report(kFirst, -65, kPhoneAdv);
        QTRY_COMPARE(quorrel::testing::ChartPoints(phone), 8);
        QTRY_COMPARE(phone->windowTitle(), QStringLiteral("phone — ") + Text(kFirst));
        QCOMPARE(quorrel::testing::ChartPoints(stranger), 7);
    }

    // A row of the Devices tab opens the device's window at its latest address, or, for a
    // device not heard yet, a window named after it that waits for its first report.
    void theDevicesTabOpensTheWindowOfADevice() {
        Report(kFirst, -60, kPhoneAdv);
        Report(kSecond, -55, kPhoneAdv);
        // The tab shows the latest address once a second.
        auto* page = form_->findChild<quorrel::KnownDevicesPage*>(QStringLiteral("knownDevices"));
        QVERIFY(page);
        QTRY_COMPARE(page->view()->model()->index(0, 3).data().toString(), Text(kSecond));
        OpenFromDevices(QStringLiteral("phone"));
        QCOMPARE(Windows().size(), 1);
        quorrel::AdvertiserDetailWindow* phone = Windows().front();
        QCOMPARE(phone->windowTitle(), QStringLiteral("phone — ") + Text(kSecond));
        QCOMPARE(Followed(phone), QStringLiteral("phone"));
        // The same window from the statistics view.
        OpenFromStats(kFirst);
        QCOMPARE(Windows().size(), 1);

        OpenFromDevices(QStringLiteral("watch"));
        QCOMPARE(Windows().size(), 2);
        quorrel::AdvertiserDetailWindow* watch = WindowTitled(QStringLiteral("watch"));
        QVERIFY(watch);
        QCOMPARE(Followed(watch), QStringLiteral("watch"));
        QCOMPARE(quorrel::testing::ChartPoints(watch), 0);
    }
};

QTEST_MAIN(FollowedIdentityTest)
#include "followed_identity_test.moc"
