// SPDX-License-Identifier: GPL-3.0-or-later
// The window's captures: a session recorded while reports arrive, replayed into a fresh
// window, gives the same statistics view, record view and log, replies and malformed
// reports included; the capture controls move none of the designed controls; a damaged
// capture replays up to the damage and says where it is; the progress bar follows the
// replay's time, and an open detail window the reports' own times in the capture.
#include <qcustomplot.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/advertiser_detail_opener.h"
#include "app/advertiser_detail_window.h"
#include "app/capture_controls.h"
#include "app/main_window.h"
#include "app/models/record_table_model.h"
#include "app/models/stats_table_model.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "detail_window_reading.h"
#include "live_scanner.h"
#include "sightings/testing/manual_clock.h"

namespace {

using FakeClock = quorrel::ManualClock;

struct WindowTexts {
    QStringList stats;
    QStringList records;
    QStringList log;  // without the capture's own lines, which differ by design
};

QStringList Cells(const QAbstractItemModel& model) {
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList line;
        for (int column = 0; column < model.columnCount(); ++column)
            line << model.index(row, column).data().toString();
        cells << line.join(QLatin1Char('\t'));
    }
    return cells;
}

WindowTexts TextsOf(MainWindow& form) {
    if (!QTest::qWaitFor([&] { return !form.ViewsPending(); }, 5000))
        QTest::qFail("the views did not catch up", __FILE__, __LINE__);
    WindowTexts texts;
    texts.stats = Cells(form.statsModel());
    texts.records = Cells(form.recordModel());
    for (const QString& line :
         quorrel::WidgetsOf(form).Memo1->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("Capture: ")))
            texts.log << line;
    }
    return texts;
}

// A session's reports as two scanners send them: scan reports of several advertisers, a
// reply, bytes that are no report, a short report, one with bytes past its data.
std::vector<std::vector<uint8_t>> SessionReports() {
    std::vector<uint8_t> named = {0x02, 0x01, 0x06, 0x05, 0x09, 'T', 'e', 'm', 'p'};
    std::vector<uint8_t> beacon = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
    for (int i = 0; i < 21; ++i)
        beacon.push_back(static_cast<uint8_t>(i * 13));
    std::vector<uint8_t> reply(64, 0);
    reply[0] = 0xC1;
    reply[4] = 0x02;
    reply[5] = 0x01;
    std::vector<uint8_t> stale = quorrel::BuildScanReport({9, 8, 7, 6, 5, 4}, -77, named);
    stale[62] = 0x41;
    std::vector<std::vector<uint8_t>> reports;
    for (int i = 0; i < 40; ++i) {
        std::array<uint8_t, 6> address = {0x6B, 0xCD, 0xFE,
                                          0x4D, 0xAB, static_cast<uint8_t>(i % 5)};
        reports.push_back(quorrel::BuildScanReport(address, -50 - i, i % 2 ? named : beacon));
        if (i == 10)
            reports.push_back(reply);
        if (i == 20)
            reports.push_back({0x55, 0xAA, 0x00, 0x7C});
        if (i == 30)
            reports.push_back(stale);
    }
    return reports;
}

}  // namespace

class CaptureWindowTest : public QObject {
    Q_OBJECT

private:
    FakeClock clock_;
    QTemporaryDir dir_;

    // A live session of two simulated scanners, recorded to the capture folder.
    QString RecordSession(WindowTexts& texts) {
        quorrel::SightingTable table;
        quorrel::testing::LiveScanner scanners;
        quorrel::testing::WindowUnderTest form(table, clock_, scanners.MakeController(2));
        quorrel::CaptureOptions options;
        options.folder = dir_.path();
        quorrel::CaptureControls controls(form, options);
        if (!scanners.WaitUntilListed(form))
            QTest::qFail("the scanners were not listed", __FILE__, __LINE__);
        form.ClearLog();  // the listing's lines are no part of the session
        int64_t arrivalMs = clock_.nowMs;
        int n = 0;
        for (const auto& bytes : SessionReports()) {
            arrivalMs += 12 + n;
            clock_.nowMs = arrivalMs;
            if (!scanners.Send(form, bytes, n++ % 2))
                QTest::qFail("a report was not taken", __FILE__, __LINE__);
        }
        controls.FlushSessionCapture();
        texts = TextsOf(form);
        return controls.sessionCapturePath();
    }

    struct TimedReport {
        int64_t atUs;  // from the start of the session
        std::vector<uint8_t> bytes;
    };

    // Records `reports` as a live session of one scanner, in a folder of its own, and returns
    // the capture's path.
    QString RecordCapture(const QString& folder, const std::vector<TimedReport>& reports) {
        quorrel::SightingTable table;
        quorrel::testing::LiveScanner scanner;
        quorrel::testing::WindowUnderTest form(table, clock_, scanner.MakeController());
        quorrel::CaptureOptions options;
        options.folder = dir_.path() + QLatin1Char('/') + folder;
        quorrel::CaptureControls controls(form, options);
        if (!scanner.WaitUntilListed(form))
            QTest::qFail("the scanner was not listed", __FILE__, __LINE__);
        // Each report arrives at its time on the window's clock.
        const int64_t startMs = clock_.nowMs;
        for (const TimedReport& report : reports) {
            clock_.nowMs = startMs + report.atUs / 1000;
            if (!scanner.Send(form, report.bytes))
                QTest::qFail("a report was not taken", __FILE__, __LINE__);
        }
        controls.FlushSessionCapture();
        return controls.sessionCapturePath();
    }

    WindowTexts Replay(const QString& path, QString& error) {
        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest form(table, clock_);
        quorrel::CaptureOptions options;
        options.recordSession = false;
        quorrel::CaptureControls controls(form, options);
        QSignalSpy finished(&controls, &quorrel::CaptureControls::replayFinished);
        form.ClearLog();
        controls.StartReplay(path, 0);
        if (!finished.wait(20000))
            QTest::qFail("the replay did not finish", __FILE__, __LINE__);
        error = finished.isEmpty() ? QString() : finished.first().first().toString();
        return TextsOf(form);
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void ReplayGivesTheSameViewsAndLog() {
        WindowTexts live;
        QString path = RecordSession(live);
        QVERIFY(!path.isEmpty());
        QVERIFY(path.startsWith(dir_.path() + "/session-"));
        QVERIFY(live.stats.size() >= 5);
        QVERIFY(live.records.size() >= 40);
        QCOMPARE(live.log.filter(QStringLiteral("55 AA 00 7C")).size(), 1);  // the malformed one
        QCOMPARE(live.log.filter(QStringLiteral("C1 00 00 00 02 01")).size(), 1);  // the reply

        QString error;
        WindowTexts replayed = Replay(path, error);
        QCOMPARE(error, QString());
        QCOMPARE(replayed.stats, live.stats);
        QCOMPARE(replayed.records, live.records);
        QCOMPARE(replayed.log, live.log);

        // Cut inside the last reports: the replay stops there and names the byte.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        QString cutPath = dir_.path() + "/cut.pcapng";
        QFile cut(cutPath);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(bytes.size() - 150));
        cut.close();
        WindowTexts partial = Replay(cutPath, error);
        QVERIFY2(error.startsWith(cutPath + ": at byte "), qPrintable(error));
        QVERIFY(partial.records.size() < live.records.size());
        QVERIFY(partial.records.size() > 30);
    }

    // A burst, a quiet second and a half, one last report: at the recorded pace the bar
    // shows the share of the capture's time replayed, never more, and passes the middle.
    void ProgressFollowsTheReplaysTime() {
        const std::vector<uint8_t> adv = {0x02, 0x01, 0x06};
        std::vector<TimedReport> reports;
        for (int i = 0; i <= 40; ++i) {
            const std::array<uint8_t, 6> address = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, uint8_t(i)};
            reports.push_back(
                {i < 40 ? i * 1000 : 1'500'000, quorrel::BuildScanReport(address, -60, adv)});
        }
        const QString path = RecordCapture(QStringLiteral("progress"), reports);

        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest form(table, clock_);
        quorrel::CaptureOptions options;
        options.recordSession = false;
        quorrel::CaptureControls controls(form, options);
        auto* bar = form.findChild<QProgressBar*>(QStringLiteral("replayProgress"));
        QVERIFY(bar);
        QElapsedTimer watch;
        QList<QPair<qint64, int>> shown;  // when, and what the bar showed
        connect(bar, &QProgressBar::valueChanged, this, [&](int permille) {
            shown.append({watch.elapsed(), permille});
        });
        QSignalSpy finished(&controls, &quorrel::CaptureControls::replayFinished);
        watch.start();
        controls.StartReplay(path, 1);
        QVERIFY(finished.wait(20000));

        bool middle = false;
        for (const auto& [ms, permille] : shown) {
            if (permille == 1000)
                continue;  // the end
            // The replay starts a little after the watch, so its time is never ahead of it.
            QVERIFY2(permille <= ms * 1000 / 1500 + 20,
                     qPrintable(QStringLiteral("%1 at %2 ms").arg(permille).arg(ms)));
            middle = middle || (permille >= 300 && permille <= 700);
        }
        QVERIFY(middle);
        QCOMPARE(shown.last().second, 1000);
    }

    // A detail window open while a capture replays at a tenth of its pace draws and counts the
    // reports at their own times, the capture's, as the statistics view has them; one opened
    // after the replay has ended shows the advertiser's latest advert at once.
    void DetailWindowFollowsTheReplaysPace() {
        const std::vector<uint8_t> named = {0x02, 0x01, 0x06, 0x05, 0x09, 'T', 'e', 'm', 'p'};
        const std::array<uint8_t, 6> watched = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x01};
        const std::array<uint8_t, 6> other = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x02};
        // 21 reports 10 ms apart: 0.2 s of capture, 2 s of replay.
        std::vector<TimedReport> reports = {{0, quorrel::BuildScanReport(other, -70, named)}};
        for (int i = 0; i <= 20; ++i)
            reports.push_back({i * 10'000, quorrel::BuildScanReport(watched, -50 - i % 5, named)});
        const QString path = RecordCapture(QStringLiteral("pace"), reports);

        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest form(table, clock_);
        form.show();
        quorrel::CaptureOptions options;
        options.recordSession = false;
        quorrel::CaptureControls controls(form, options);
        auto* opener = form.findChild<quorrel::AdvertiserDetailOpener*>();
        QVERIFY(opener);
        quorrel::AdvertiserDetailWindow* window = opener->Open(QStringLiteral("6B:CD:FE:4D:AB:01"));
        QSignalSpy finished(&controls, &quorrel::CaptureControls::replayFinished);
        controls.StartReplay(path, 0.1);
        QVERIFY(finished.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(quorrel::testing::ChartPoints(window), 21, 2000);

        // 20 intervals in 0.2 s of the capture: 100 a second, however slowly it was replayed.
        const QRegularExpression rateText(QString::fromUtf8("([0-9.]+) 次/秒"));
        const QRegularExpressionMatch rate = rateText.match(quorrel::testing::SummaryLines(window));
        QVERIFY2(rate.hasMatch(), qPrintable(quorrel::testing::SummaryLines(window)));
        QCOMPARE(rate.captured(1), QStringLiteral("100.0"));
        QCPGraph* points = nullptr;
        auto* plot = window->findChild<QCustomPlot*>(QStringLiteral("rssiChart"));
        QVERIFY(plot);
        for (int k = 0; k < plot->graphCount(); ++k) {
            if (plot->graph(k)->name() == QString::fromUtf8("报文"))
                points = plot->graph(k);
        }
        QVERIFY(points);
        bool found = false;
        const QCPRange drawn = points->data()->keyRange(found);
        QVERIFY(found);
        QVERIFY2(qAbs(drawn.size() - 0.2) < 1e-4, qPrintable(QString::number(drawn.size())));

        quorrel::AdvertiserDetailWindow* late = opener->Open(QStringLiteral("6B:CD:FE:4D:AB:02"));
        QCOMPARE(quorrel::testing::AdvertTree(late)->topLevelItemCount(), 2);
        QCOMPARE(quorrel::testing::AdvertTree(late)->topLevelItem(1)->child(0)->text(1),
                 QStringLiteral("Temp"));
    }

    void ControlsMoveNoDesignedControl() {
        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest form(table, clock_);
        form.show();
        // The window settles first: the views of hidden tabs are laid out on the first turn.
        QCoreApplication::processEvents();
        QList<QWidget*> designed = form.findChildren<QWidget*>();
        QList<QRect> before;
        for (QWidget* widget : designed)
            before << widget->geometry();
        quorrel::CaptureOptions options;
        options.recordSession = false;
        quorrel::CaptureControls controls(form, options);
        QCoreApplication::processEvents();
        for (int i = 0; i < designed.size(); ++i) {
            if (designed[i]->objectName().isEmpty())
                continue;
            QVERIFY2(designed[i]->geometry() == before[i], qPrintable(designed[i]->objectName()));
        }
        QCOMPARE(form.findChild<QToolButton*>(QStringLiteral("captureButton"))->parentWidget(),
                 quorrel::WidgetsOf(form).StatusBar1);
        // nothing recorded to save
        QVERIFY(!form.findChild<QAction*>(QStringLiteral("saveSessionCapture"))->isEnabled());
    }
};

int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    CaptureWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "capture_window_test.moc"
