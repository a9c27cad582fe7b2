// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's log tells about the devices beside the designed lines: that no scanner
// was found (once, with what to do), that a listed scanner went away, and, in one readable
// line, that the computer has no Bluetooth service. Simulated scanners come and go through
// the controller's own rescans; the log is read from the memo once its timer has shown it.
#include <QPlainTextEdit>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "app/window_widgets.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"
#include "private_bus.h"

namespace {

using quorrel::SimMouseConfig;
using quorrel::SimScannerConfig;

const QString kConnected = QString::fromUtf8("检测到设备已连接");
const QString kIdentity = QStringLiteral("VID=0AB6 PID=0165, OutputReportByteLength:65,");
const QString kGone = QString::fromUtf8("设备已断开: Device VID=0AB6 PID=0165 (%1)");
const QString kOptOut = QString::fromUtf8("；不需要蓝牙适配器时，以 --no-adapter 启动");

// The newcomer's line: no scanner was found, the udev rule gives access, --simulate a demo.
bool IsNoScannerHint(const QString& line) {
    return line.startsWith(QString::fromUtf8("未找到扫描器")) &&
           line.contains(QStringLiteral("70-quorrel-scanner.rules")) &&
           line.contains(QStringLiteral("--simulate"));
}

}  // namespace

class DeviceLogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quorrel::SightingTable> table_;
    quorrel::SystemClock clock_;
    quorrel::SimBackend* sim_ = nullptr;
    std::unique_ptr<MainWindow> form_;

    // The window's controls, found by their designed names.
    quorrel::WindowWidgets W() const { return quorrel::WidgetsOf(*form_); }
    int changes_ = 0;

    // The window over simulated devices plugged in before it starts.
    void Open(const std::vector<quorrel::SimDeviceConfig>& configs) {
        auto backend = std::make_unique<quorrel::SimBackend>();
        sim_ = backend.get();
        for (const auto& config : configs)
            sim_->Plug(config);
        auto controller = std::make_unique<quorrel::HidController>(std::move(backend));
        connect(controller.get(), &quorrel::HidController::OnDeviceChange, this,
                [this] { ++changes_; });
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    std::move(controller));
    }

    QStringList Lines() const { return W().Memo1->toPlainText().split(QLatin1Char('\n')); }

    bool WaitForLine(const QString& line) {
        return QTest::qWaitFor([&] { return Lines().contains(line); }, 5000);
    }
    int HintCount() const {
        const QStringList lines = Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), IsNoScannerHint));
    }

    // Runs `change`; true once the controller's rescan has seen it.
    bool Change(const std::function<void()>& change) {
        int before = changes_;
        change();
        return QTest::qWaitFor([&] { return changes_ > before; }, 5000);
    }

private slots:
    void cleanup() {
        form_.reset();
        table_.reset();
        sim_ = nullptr;
        changes_ = 0;
    }

    // A mouse is no scanner: the first listing finds none and says so after the designed
    // lines; devices coming and going later, a scanner among them, do not repeat it.
    void noScannerIsToldOnce() {
        Open({SimMouseConfig(0)});
        QVERIFY(QTest::qWaitFor([&] { return HintCount() > 0; }, 5000));
        const QStringList lines = Lines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral(" ") + QString::fromLatin1(__DATE__));
        QVERIFY(IsNoScannerHint(lines[1]));

        QVERIFY(Change([&] { sim_->Plug(SimMouseConfig(1)); }));
        QVERIFY(Change([&] { sim_->Plug(SimScannerConfig(0, 0)); }));
        QVERIFY(Change([&] { sim_->Unplug("sim:scanner0"); }));
        QVERIFY(WaitForLine(kGone.arg(QStringLiteral("sim:scanner0"))));
        QCOMPARE(HintCount(), 1);
        QVERIFY(Lines().contains(kConnected));
    }

    // Each scanner that goes is named once, after the designed lines of the rebuild; the
    // scanner that stays and a mouse that goes are not. Scanners found at start need no hint.
    void unpluggedScannerIsNamed() {
        Open({SimScannerConfig(0, 0), SimScannerConfig(1, 0), SimMouseConfig(0)});
        QVERIFY(WaitForLine(kIdentity));

        QVERIFY(Change([&] { sim_->Unplug("sim:mouse0"); }));
        QVERIFY(Change([&] { sim_->Unplug("sim:scanner1"); }));
        const QString gone = kGone.arg(QStringLiteral("sim:scanner1"));
        QVERIFY(WaitForLine(gone));
        QStringList lines = Lines();
        QCOMPARE(lines.mid(lines.size() - 3), (QStringList{kConnected, kIdentity, gone}));
        QCOMPARE(lines.filter(QString::fromUtf8("设备已断开")).size(), 1);
        QCOMPARE(HintCount(), 0);

        // The last one going empties the list and is named too.
        QVERIFY(Change([&] { sim_->Unplug("sim:scanner0"); }));
        QVERIFY(WaitForLine(kGone.arg(QStringLiteral("sim:scanner0"))));
        QCOMPARE(Lines().last(), kGone.arg(QStringLiteral("sim:scanner0")));
        QCOMPARE(HintCount(), 0);
    }

    void noBluetoothServiceIsOneReadableLine_data() {
        QTest::addColumn<bool>("busRuns");
        QTest::addColumn<QString>("line");
        QTest::newRow("no system bus")
            << false
            << QString::fromUtf8(
                   "无法连接 D-Bus 系统总线，没有运行中的蓝牙服务，不使用本机的蓝牙适配器") +
                   kOptOut;
        QTest::newRow("bus without BlueZ")
            << true << QString::fromUtf8("BlueZ 未运行，不使用蓝牙适配器") + kOptOut;
    }

    // The line says what is missing and how to stop looking, without the bus library's
    // own error text.
    void noBluetoothServiceIsOneReadableLine() {
        QFETCH(bool, busRuns);
        QFETCH(QString, line);
        std::unique_ptr<quorrel::testing::PrivateBus> bus;
        std::string address = "unix:path=/nonexistent/quorrel-test-bus";
        if (busRuns) {
            bus = std::make_unique<quorrel::testing::PrivateBus>();
            QVERIFY(!bus->address().empty());
            address = bus->address();
        }
        Open({SimScannerConfig(0, 0)});
        form_->ListAdapters(address);
        QVERIFY(WaitForLine(line));
        QTest::qWait(200);  // nothing more follows
        QCOMPARE(Lines().filter(QString::fromUtf8("蓝牙")).size(), 1);
        QVERIFY(!W().Memo1->toPlainText().contains(QStringLiteral("org.freedesktop")));
        form_.reset();
    }
};

int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    DeviceLogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "device_log_test.moc"
