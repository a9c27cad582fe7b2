// SPDX-License-Identifier: GPL-3.0-or-later
// The window with a simulated scanner and the computer's adapter, BlueZ being python3-dbusmock's
// stand-in on a private bus: the adapter is listed after the scanner, its adverts fill the
// table and both views, and the device commands leave it alone.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/models/record_table_model.h"
#include "app/models/stats_table_model.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "app/window_widgets.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"
#include "private_bus.h"

namespace {

// The D-Bus interface whose property changes the tests emit for a device.
const QString kDevice = QStringLiteral("org.bluez.Device1");

// BlueZ declares RSSI as a 16-bit D-Bus integer. A plain int in the variant would be sent as a
// 32-bit one, so the value is narrowed first.
QVariant Rssi(int rssi) {
    return QVariant::fromValue<qint16>(static_cast<qint16>(rssi));
}

}  // namespace

// Each test gets a new bus, table and window from init(). Listing and adverts reach the window
// through its event loop, so a test first waits for both devices to be listed, then acts, then
// waits until no view is pending before it reads texts or row counts.
class AdapterWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quorrel::testing::PrivateBus> bus_;
    std::unique_ptr<quorrel::SightingTable> table_;
    quorrel::SystemClock clock_;
    // Not owned: the backend belongs to the controller inside form_, so this pointer is good only
    // while the window lives.
    quorrel::SimBackend* sim_ = nullptr;
    std::unique_ptr<MainWindow> form_;

    // The window's controls, found by their designed names.
    quorrel::WindowWidgets W() const { return quorrel::WidgetsOf(*form_); }

    QString MemoLastLine() const {
        // Splitting an empty text still gives one empty string, so last() has an element to
        // return.
        return W().Memo1->toPlainText().split(QLatin1Char('\n')).last();
    }

private slots:
    void init() {
        bus_ = std::make_unique<quorrel::testing::PrivateBus>();
        // A failure here ends init(), and Qt Test then skips the test function, which would
        // otherwise use a null form_.
        QVERIFY(bus_->StartBluez());
        bus_->AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
        auto backend = std::make_unique<quorrel::SimBackend>();
        // Taken before the move below, which leaves backend null.
        sim_ = backend.get();
        // A quiet scanner: the views then show the adapter's adverts only.
        sim_->Plug(quorrel::SimScannerConfig(0, 0.001, 1));
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(
            *table_, clock_, std::make_unique<quorrel::HidController>(std::move(backend)));
        form_->ListAdapters(bus_->address());
    }

    void cleanup() {
        // The window goes first because it was built on references to the table and listed its
        // adapter from the bus.
        form_.reset();
        table_.reset();
        bus_.reset();
    }

    void adapterIsListedAfterTheScanner() {
        QTRY_COMPARE(W().DevListBox->count(), 2);
        QCOMPARE(W().DevListBox->item(0)->text(), QStringLiteral("Device VID=0AB6 PID=0165"));
        QCOMPARE(W().DevListBox->item(1)->text(), QStringLiteral("Adapter hci0 00:01:02:03:04:05"));
        // The adapter's arrival leaves the selection on the scanner.
        QCOMPARE(W().DevListBox->currentRow(), 0);
        QVERIFY(QTest::qWaitFor([&] { return !form_->ViewsPending(); }, 5000));
        QVERIFY(W().Memo1->toPlainText().contains(
            QString::fromUtf8("检测到蓝牙适配器 hci0，开始扫描")));
    }

    void advertsFillTheTableAndBothViews() {
        QTRY_COMPARE(W().DevListBox->count(), 2);
        // The returned object path is what later signals must name as their sender.
        QString kettle = bus_->AddDevice(
            QStringLiteral("hci0"), QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("Kettle"));
        QString beacon =
            bus_->AddDevice(QStringLiteral("hci0"), QStringLiteral("C0:FF:EE:00:00:02"), QString());
        // After type 02 and length 0x15 (21 bytes) come the 16 UUID bytes, major 0007, minor 002a
        // (42) and power c5, which is 197 - 256 = -59 as a signed byte. The company identifier is
        // not in these bytes but is passed as the key 0x004C.
        QByteArray frame = QByteArray::fromHex("0215e2c56db5dffb48d2b060d0f5a71096e00007002ac5");
        bus_->EmitPropertiesChanged(beacon, kDevice,
                                    {{QStringLiteral("ManufacturerData"),
                                      quorrel::testing::ManufacturerDataValue(0x004C, frame)},
                                     {QStringLiteral("RSSI"), Rssi(-61)}});
        bus_->EmitPropertiesChanged(kettle, kDevice, {{QStringLiteral("RSSI"), Rssi(-45)}});
        // Two devices, each added once and changed once, give four records but only two table
        // entries, one per address.
        QTRY_COMPARE(form_->session().records().size(), size_t{4});
        QVERIFY(QTest::qWaitFor([&] { return !form_->ViewsPending(); }, 5000));
        QCOMPARE(table_->size(), size_t{2});
        auto index = table_->Find("C0:FF:EE:00:00:01");
        QVERIFY(index);
        // The last change carried only RSSI, so the name has to survive from when the device was
        // added.
        QCOMPARE(QString::fromUtf8((*table_)[*index].name), QStringLiteral("Kettle"));
        QCOMPARE((*table_)[*index].lastRssi, -45);
        index = table_->Find("C0:FF:EE:00:00:02");
        QVERIFY(index);
        QCOMPARE((*table_)[*index].isBeacon, uint8_t{1});
        QCOMPARE(QString::fromUtf8((*table_)[*index].remark),
                 QStringLiteral("[IBEACON] UUID:e2c56db5-dffb-48d2-b060d0f5a71096e0 MAJOR:7 "
                                "MINOR:42 TX POWER:-59 "));
        QCOMPARE(form_->statsModel().rowCount(), 2);
        QCOMPARE(form_->recordModel().rowCount(), 4);
    }

    void commandsWriteNothingWithTheAdapterSelected() {
        QTRY_COMPARE(W().DevListBox->count(), 2);
        W().DevListBox->setCurrentRow(1);
        form_->LogSelectedDevice();
        QVERIFY(QTest::qWaitFor([&] { return !form_->ViewsPending(); }, 5000));
        QCOMPARE(MemoLastLine(),
                 QStringLiteral("BlueZ hci0 Address=00:01:02:03:04:05, Alias:Desk PC,"));
        form_->ResetCounter();
        QVERIFY(QTest::qWaitFor([&] { return !form_->ViewsPending(); }, 5000));
        // The whole log is compared, not its last line: the refusal must be the only text left,
        // without the lines logged before it.
        QCOMPARE(
            W().Memo1->toPlainText(),
            QString::fromUtf8("蓝牙适配器 hci0 不接受扫描器的命令（读取、清0），什么也没有发送"));
        QVERIFY(sim_->Stats("sim:scanner0").writes.empty());

        // With the scanner selected again, the command goes to it and nothing is said.
        W().DevListBox->setCurrentRow(0);
        form_->ReadCounter();
        // There is no wait here, so the write must be recorded by the time ReadCounter() returns.
        // A count of one also shows that the refused reset was not sent late.
        QCOMPARE(sim_->Stats("sim:scanner0").writes.size(), size_t{1});
    }
};

int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    AdapterWindowTest test;
    // The exit code is the number of failed tests, zero when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "adapter_window_test.moc"
