// SPDX-License-Identifier: GPL-3.0-or-later
// The window with simulated scanners that misbehave: unplugged in the middle of a burst or
// around a command, eight at once, reports of odd lengths, a scanner that goes silent. After
// each fault the window keeps handling reports, and every scan report handed over before the
// fault is still counted in the table.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/models/record_table_model.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"

namespace {

using quorrel::SimScannerConfig;

// Scan reports the window has counted: every scan report adds one to its record's count.
int64_t CountedReports(const quorrel::SightingTable& table) {
    int64_t total = 0;
    for (size_t i = 0; i < table.size(); ++i)
        total += table[i].count;
    return total;
}

// Scan reports the scanner's reader took (reports lost in the kernel queue never arrive).
int64_t Delivered(const quorrel::SimBackend& sim, const std::string& path) {
    quorrel::SimDeviceStats stats = sim.Stats(path);
    return static_cast<int64_t>(stats.sent - stats.dropped);
}

// Lets the event loop run for `ms` milliseconds.
void Spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QTest::qWait(5);
}

}  // namespace

class ScannerFaultTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quorrel::SightingTable> table_;
    quorrel::SystemClock clock_;
    quorrel::SimBackend* sim_ = nullptr;
    std::unique_ptr<MainWindow> form_;

    // The window's controls, found by their designed names.
    quorrel::WindowWidgets W() const { return quorrel::WidgetsOf(*form_); }

    void Open(const std::vector<quorrel::SimDeviceConfig>& configs) {
        auto backend = std::make_unique<quorrel::SimBackend>();
        sim_ = backend.get();
        for (const auto& config : configs)
            sim_->Plug(config);
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(
            *table_, clock_, std::make_unique<quorrel::HidController>(std::move(backend)));
    }

    // The scanners stop sending; the reports already read are still on their way.
    void Drain() { sim_->StopSending(); }

    int64_t DeliveredByAll(const std::vector<std::string>& paths) {
        int64_t total = 0;
        for (const auto& path : paths)
            total += Delivered(*sim_, path);
        return total;
    }

    // The window still takes a report and shows it in both views: a quiet scanner is plugged
    // in for the check, sends one report and is unplugged again.
    void CheckWindowStillWorks() {
        const std::array<uint8_t, 6> address = {0xFE, 0xED, 0xFA, 0xCE, 0x00, 0x01};
        const int listed = W().DevListBox->count();
        const std::string path = SimScannerConfig(9, 0).path;
        sim_->Plug(SimScannerConfig(9, 0));
        QTRY_COMPARE(W().DevListBox->count(), listed + 1);
        sim_->Inject(path, quorrel::BuildScanReport(address, -50, {0x04, 0x09, 'o', 'k', '!'}));
        // The record view shows its row once the views catch up, while other scanners may
        // still be sending.
        auto recordViewShows = [&] {
            const quorrel::RecordTableModel& records = form_->recordModel();
            for (int row = records.rowCount() - 1; row >= 0; --row) {
                if (records.CellText(row, 2) == QStringLiteral("FE:ED:FA:CE:00:01"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(recordViewShows());
        auto index = table_->Find("FE:ED:FA:CE:00:01");
        QVERIFY(index);
        QCOMPARE(QString::fromUtf8((*table_)[*index].name), QStringLiteral("ok!"));
        sim_->Unplug(path);
        QTRY_COMPARE(W().DevListBox->count(), listed);
    }

private slots:
    void cleanup() {
        form_.reset();
        table_.reset();
        sim_ = nullptr;
    }

    void unplugInTheMiddleOfABurstKeepsWhatWasHandled() {
        Open({SimScannerConfig(0, 3000, 50), SimScannerConfig(1, 3000, 50)});
        QTRY_COMPARE(W().DevListBox->count(), 2);
        QTRY_VERIFY(CountedReports(*table_) > 300);

        sim_->Unplug("sim:scanner0");
        QTRY_COMPARE(W().DevListBox->count(), 1);
        Drain();
        QTRY_COMPARE(CountedReports(*table_), DeliveredByAll({"sim:scanner0", "sim:scanner1"}));
        QCOMPARE(static_cast<int64_t>(form_->session().records().size()), CountedReports(*table_));
        CheckWindowStillWorks();

        // The same scanner plugged in again is listed and heard again.
        int64_t before = CountedReports(*table_);
        sim_->Plug(SimScannerConfig(2, 500, 5));
        QTRY_COMPARE(W().DevListBox->count(), 2);
        QTRY_VERIFY(CountedReports(*table_) > before + 20);
    }

    // The unplugging races the counter command both ways: the scanner goes between the click
    // and the reply, or before the list has heard that it went.
    void unplugAroundACommand() {
        for (bool unplugFirst : {false, true}) {
            Open({SimScannerConfig(0, 2000, 20)});
            QTRY_COMPARE(W().DevListBox->count(), 1);
            QTRY_VERIFY(CountedReports(*table_) > 100);
            if (unplugFirst) {
                sim_->Unplug("sim:scanner0");
                W().N1->trigger();
            } else {
                W().N1->trigger();
                sim_->Unplug("sim:scanner0");
            }
            QTRY_COMPARE(W().DevListBox->count(), 0);
            QTRY_COMPARE(CountedReports(*table_), Delivered(*sim_, "sim:scanner0"));
            // The command reached the scanner only when it was still there.
            QCOMPARE(sim_->Stats("sim:scanner0").writes.size(), unplugFirst ? 0u : 1u);
            form_->ReadCounter();  // no scanner left: nothing is written
            CheckWindowStillWorks();
            cleanup();
        }
    }

    void eightScannersAtOnce() {
        std::vector<quorrel::SimDeviceConfig> configs;
        std::vector<std::string> paths;
        for (int i = 0; i < 8; ++i) {
            configs.push_back(SimScannerConfig(i, 400, 6));
            paths.push_back(configs.back().path);
        }
        Open(configs);
        QTRY_COMPARE(W().DevListBox->count(), 8);
        // Each scanner's advertisers are its own: all 48 reach the table.
        QTRY_COMPARE_WITH_TIMEOUT(table_->size(), size_t{48}, 10000);
        QTRY_VERIFY(CountedReports(*table_) > 8 * 100);
        Drain();
        QTRY_COMPARE(CountedReports(*table_), DeliveredByAll(paths));
        for (const auto& path : paths)
            QVERIFY2(Delivered(*sim_, path) > 0, path.c_str());

        // Unplug them all at once, in the middle of the flow.
        for (const auto& path : paths)
            sim_->Unplug(path);
        QTRY_COMPARE(W().DevListBox->count(), 0);
        QCOMPARE(CountedReports(*table_), DeliveredByAll(paths));
        CheckWindowStillWorks();
    }

    // Input reports of every length reach the window whole or cut, never read past their end.
    // A scanner whose report descriptor promises 200 bytes hands all of them over.
    void reportsOfOddLengths() {
        quorrel::SimDeviceConfig wide = SimScannerConfig(1, 0);
        wide.caps.InputReportByteLength = 201;
        Open({SimScannerConfig(0, 0), wide});
        QTRY_COMPARE(W().DevListBox->count(), 2);

        const std::vector<size_t> sizes = {0, 1, 63, 64, 65, 200};
        int scanReports = 0;
        for (const char* path : {"sim:scanner0", "sim:scanner1"}) {
            for (size_t size : sizes) {
                const std::array<uint8_t, 6> address = {
                    0x11, 0x22, 0x33, 0x44, uint8_t(path[11]), uint8_t(size)};
                auto report = quorrel::BuildScanReport(address, -60, {0x03, 0x09, 'h', 'i'});
                report.resize(size, 0xEE);
                if (size > 0)
                    ++scanReports;
                sim_->Inject(path, report);
            }
        }
        QTRY_COMPARE(CountedReports(*table_), int64_t{scanReports});
        // One byte is only the '#': a record without an address.
        QVERIFY(table_->Find("00:00:00:00:00:00"));
        for (char device : {'0', '1'}) {
            for (size_t size : {63, 64, 65, 200}) {
                char address[20];
                std::snprintf(address, sizeof address, "11:22:33:44:%02X:%02X", device,
                              static_cast<unsigned>(size));
                auto index = table_->Find(address);
                QVERIFY2(index, address);
                QCOMPARE(QString::fromUtf8((*table_)[*index].name), QStringLiteral("hi"));
            }
        }
        CheckWindowStillWorks();
    }

    // A scanner that goes silent neither blocks the window nor the other scanner, its command
    // goes unanswered, and it can still be unplugged and the window closed.
    void scannerThatStopsAnswering() {
        Open({SimScannerConfig(0, 1000, 10), SimScannerConfig(1, 1000, 10)});
        QTRY_COMPARE(W().DevListBox->count(), 2);
        QTRY_VERIFY(CountedReports(*table_) > 100);

        sim_->Stall("sim:scanner0");
        Spin(50);
        int64_t stalledAt = Delivered(*sim_, "sim:scanner0");
        W().N1->trigger();  // to the selected scanner: the silent one
        int64_t others = Delivered(*sim_, "sim:scanner1");
        QTRY_VERIFY(Delivered(*sim_, "sim:scanner1") > others + 100);
        QCOMPARE(Delivered(*sim_, "sim:scanner0"), stalledAt);
        QCOMPARE(sim_->Stats("sim:scanner0").writes.size(), 1u);
        QVERIFY(!W().Memo1->toPlainText().contains(QStringLiteral("读取次数")));
        CheckWindowStillWorks();

        sim_->Unplug("sim:scanner0");
        QTRY_COMPARE(W().DevListBox->count(), 1);
        Drain();
        QTRY_COMPARE(CountedReports(*table_) - 1,  // the check's one report
                     DeliveredByAll({"sim:scanner0", "sim:scanner1"}));

        // The window closes with a silent scanner still plugged in (a hang fails the test
        // by its time limit).
        sim_->Stall("sim:scanner1");
        form_.reset();
    }
};

int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    ScannerFaultTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scanner_fault_test.moc"
