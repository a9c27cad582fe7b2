// SPDX-License-Identifier: GPL-3.0-or-later
// The window with its history: what it stores, and that a database it cannot use gives one
// line in the log while the window goes on as before.
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/models/stats_table_model.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "app/window_assembly.h"
#include "app/window_history.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "live_scanner.h"
#include "sightings/testing/manual_clock.h"
#include "store/history_query.h"

namespace {

using FakeClock = quorrel::ManualClock;

// The memo can lag behind the reports sent, so this waits up to five seconds for the views to have
// nothing pending. On a timeout it marks the test failed but still returns the text as it stands.
QString LogText(MainWindow& form) {
    if (!QTest::qWaitFor([&] { return !form.ViewsPending(); }, 5000))
        QTest::qFail("the views did not catch up", __FILE__, __LINE__);
    return quorrel::WidgetsOf(form).Memo1->toPlainText();
}

}  // namespace

// Each test opens a window on a database path, feeds it reports through the simulated scanner,
// then reads back either the database or the log memo. The temporary directory is shared by all of
// them, so each database needs a file name of its own.
class WindowHistoryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<quorrel::SightingTable> table_;
    FakeClock clock_;
    std::unique_ptr<MainWindow> form_;
    quorrel::testing::LiveScanner scanner_;

    // The old window goes before the table it was built on is replaced. A failed QVERIFY here
    // leaves only this helper, and the calling test runs on.
    void OpenWindow(const QString& path) {
        form_.reset();
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    scanner_.MakeController());
        quorrel::AssembleWindow(*form_, {}, {true, path}, quorrel::CaptureOptions{false, {}});
        QVERIFY(scanner_.WaitUntilListed(*form_));
    }
    // `last` fills the first byte of the address: Report(1, -50) is heard from 01:02:03:04:05:06.
    // The clock then moves one second, so successive reports never share a time.
    void Report(uint8_t last, int rssi) {
        auto bytes = quorrel::BuildScanReport({last, 2, 3, 4, 5, 6}, rssi, {2, 1, 6});
        QVERIFY(scanner_.Send(*form_, bytes));
        clock_.nowMs += 1000;
    }

private slots:
    // Runs after every test and every data row, also after a failed one. The window must go before
    // its table.
    void cleanup() {
        form_.reset();
        table_.reset();
        quorrel::RemoveInterfaceLanguage(*QCoreApplication::instance());
    }

    void theWindowsReportsAreStored() {
        const QString path = dir_.filePath("good.sqlite");
        OpenWindow(path);
        Report(1, -50);
        Report(2, -60);
        Report(1, -55);
        form_.reset();  // the history commits what it holds as the window closes

        quorrel::Database db = quorrel::OpenHistoryForReading(path.toStdString());
        auto records = quorrel::ReadPeriodRecords(db, {}, std::nullopt);
        // Three reports make two records: address 01 was heard at -50 and then -55, so its count
        // is 2 and its last RSSI -55; address 02 was heard once.
        QCOMPARE(records.size(), size_t(2));
        QCOMPARE(QString(records[0].mac), QStringLiteral("01:02:03:04:05:06"));
        QCOMPARE(records[0].count, 2);
        QCOMPARE(records[0].lastRssi, -55);
        QCOMPARE(records[1].count, 1);
    }

    // The start of `name` also picks how the test spoils the file: "damaged" fills it with junk,
    // anything else locks it.
    void anUnusableDatabaseGivesOneLineAndTheWindowGoesOn_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("off");
        const QString off = QStringLiteral("History is off");
        const QString offZh = QString::fromUtf8("历史记录已关闭");
        QTest::newRow("damaged") << "en"
                                 << "damaged.sqlite"
                                 << "is damaged or is not a history database" << off;
        QTest::newRow("locked") << "en"
                                << "locked.sqlite"
                                << "is locked by another program" << off;
        QTest::newRow("damaged, Chinese")
            << "zh"
            << "damaged-zh.sqlite" << QString::fromUtf8("已损坏或不是历史数据库") << offZh;
        QTest::newRow("locked, Chinese")
            << "zh"
            << "locked-zh.sqlite" << QString::fromUtf8("被另一个程序锁定") << offZh;
    }
    void anUnusableDatabaseGivesOneLineAndTheWindowGoesOn() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, says);
        QFETCH(QString, off);
        QVERIFY(quorrel::InstallInterfaceLanguage(*QCoreApplication::instance(), language));
        const QString path = dir_.filePath(name);
        // Declared outside the branch so that the lock lasts until the test function returns, past
        // every check below.
        std::unique_ptr<quorrel::Database> holder;
        if (name.startsWith("damaged")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // An SQLite file starts with a fixed header, which these bytes lack. The file closes
            // at the end of this block, before the window opens it.
            file.write(QByteArray(5000, 'x'));
        } else {
            // Another program holds the write lock for as long as the window tries.
            holder = std::make_unique<quorrel::Database>(path.toStdString(),
                                                         quorrel::Database::Mode::kReadWrite);
            // The table is committed first, so the file is a valid database; BEGIN EXCLUSIVE then
            // takes the lock at once and leaves the transaction open.
            holder->Execute(
                "CREATE TABLE other (x); BEGIN EXCLUSIVE; INSERT INTO other VALUES (1)");
        }
        OpenWindow(path);
        Report(1, -50);
        // Polled, because the line may reach the log some time after the window opened.
        QTRY_VERIFY_WITH_TIMEOUT(LogText(*form_).contains(says), 10000);
        QCOMPARE(LogText(*form_).count(off), 1);
        QVERIFY(LogText(*form_).contains(path));

        Report(2, -60);
        Report(1, -40);
        // Address 01 was heard at -50 and -40 and address 02 once: two rows, the first counting 2,
        // without a history.
        QCOMPARE(form_->statsModel().rowCount(), 2);
        QCOMPARE(form_->statsModel().CellText(0, 4), QStringLiteral("2"));
        QCOMPARE(LogText(*form_).count(off), 1);
    }

    // With nothing set, history is on and its path empty; both keys are then read back.
    void settingsChooseTheFile() {
        QSettings settings(dir_.filePath("quorrel.conf"), QSettings::IniFormat);
        quorrel::WindowHistory history = quorrel::ReadHistorySetting(settings);
        QVERIFY(history.on);
        QVERIFY(history.path.isEmpty());
        settings.setValue("history/enabled", false);
        settings.setValue("history/path", "/data/h.sqlite");
        history = quorrel::ReadHistorySetting(settings);
        QVERIFY(!history.on);
        QCOMPARE(history.path, QStringLiteral("/data/h.sqlite"));
    }
};

// Written out instead of QTEST_MAIN because the window tests run under QuorrelApplication, which
// must exist before any widget.
int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    WindowHistoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_history_test.moc"
