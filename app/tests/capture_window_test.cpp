// The window's captures: a session recorded while reports arrive, replayed into a fresh
// window, gives the same statistics view, record view and log, replies and malformed
// reports included; the capture controls move none of the designed controls; a damaged
// capture replays up to the damage and says where it is.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/capture_controls.h"
#include "app/main_form.h"
#include "app/quorrel_application.h"
#include "app/record_table_model.h"
#include "app/stats_table_model.h"
#include "decode/scan_report_builder.h"
#include "live_scanner.h"

namespace {

class FakeClock : public quorrel::Clock {
public:
    int64_t nowMs = 1'640'995'200'000;  // 2022-01-01 00:00:00 UTC
    int64_t NowMs() override { return nowMs; }
};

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

WindowTexts TextsOf(TForm1& form) {
    QTest::qWaitFor([&] { return !form.ViewsPending(); }, 5000);
    WindowTexts texts;
    texts.stats = Cells(form.statsModel());
    texts.records = Cells(form.recordModel());
    for (const QString& line : form.Memo1->toPlainText().split(QLatin1Char('\n'))) {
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
        TForm1 form(table, clock_, scanners.MakeController(2));
        quorrel::CaptureOptions options;
        options.folder = dir_.path();
        quorrel::CaptureControls controls(form, options);
        if (!scanners.WaitUntilListed(form))
            QTest::qFail("the scanners were not listed", __FILE__, __LINE__);
        form.Memo1DblClick();  // the listing's lines are no part of the session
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

    WindowTexts Replay(const QString& path, QString& error) {
        quorrel::SightingTable table;
        TForm1 form(table, clock_);
        quorrel::CaptureOptions options;
        options.recordSession = false;
        quorrel::CaptureControls controls(form, options);
        QSignalSpy finished(&controls, &quorrel::CaptureControls::replayFinished);
        form.Memo1DblClick();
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

    void ControlsMoveNoDesignedControl() {
        quorrel::SightingTable table;
        TForm1 form(table, clock_);
        form.show();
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
        QCOMPARE(controls.menuButton()->parentWidget(), form.StatusBar1);
        QVERIFY(!controls.saveAction()->isEnabled());  // nothing recorded to save
    }
};

int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    CaptureWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "capture_window_test.moc"
