// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven headless, fed whole scan reports by a simulated scanner.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/companion_program.h"
#include "app/main_window.h"
#include "app/models/record_table_model.h"
#include "app/models/stats_table_model.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "app/window_pipeline.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "device/controller_factory.h"
#include "live_scanner.h"
#include "sightings/testing/manual_clock.h"

namespace {

using FakeClock = quorrel::ManualClock;

using Address = std::array<uint8_t, 6>;

// A flags structure, then a manufacturer structure whose length 0x1A (26) counts the type byte,
// two company bytes, 02 15, the 16 UUID bytes, two bytes each of major and minor, and one of
// power. Change any part and the length has to change with it.
std::vector<uint8_t> IBeaconAdv() {
    std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
    // The UUID bytes run 00, 11, 22 up to FF (15 * 0x11 = 255), so a byte out of order shows at
    // once in the remark that reportsFillBothViews compares.
    for (int i = 0; i < 16; ++i)
        adv.push_back(static_cast<uint8_t>(i * 0x11));
    // Major 1 and minor 2, high byte first, then the signed power: 0xC5 is 197, and 197 - 256 =
    // -59.
    for (uint8_t b : {0x00, 0x01, 0x00, 0x02, 0xC5})
        adv.push_back(b);
    return adv;
}

// One structure of type 0x09, the complete local name. Its length byte counts the type as well, so
// "Tag1" gives 5. The name goes in byte for byte, which lets a test pass invalid UTF-8.
std::vector<uint8_t> NameAdv(const std::string& name) {
    std::vector<uint8_t> adv = {static_cast<uint8_t>(name.size() + 1), 0x09};
    adv.insert(adv.end(), name.begin(), name.end());
    return adv;
}

// The log's lines once the window has nothing left to show. Views and log catch up after the
// event, so reading the text without the wait could miss the newest lines.
QStringList MemoLines(MainWindow& form) {
    // QVERIFY returns without a value, which a function returning a list does not allow, so it
    // sits in a lambda of its own. If the wait fails the test is marked failed, but the text is
    // still read and returned.
    [&] { QVERIFY(QTest::qWaitFor([&] { return !form.ViewsPending(); }, 5000)); }();
    QString text = quorrel::WidgetsOf(form).Memo1->toPlainText();
    // Splitting an empty text gives one empty string, which would count as a line; a cleared log
    // has to give no lines.
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

}  // namespace

// Each test gets a new table, a reset clock and a window with one silent simulated scanner already
// listed. Reports take the whole way through scanner, feed, table and views, and what the tests
// then read is the models, the controls and the log.
class MainFormTest : public QObject {
    Q_OBJECT

private:
    // Declared before the window, which is built on references to the table and the clock, so both
    // outlive it even when a test ends early.
    std::unique_ptr<quorrel::SightingTable> table_;
    FakeClock clock_;
    std::unique_ptr<MainWindow> form_;

    // The window's controls, found by their designed names.
    quorrel::WindowWidgets W() const { return quorrel::WidgetsOf(*form_); }
    quorrel::testing::LiveScanner scanner_;

    // Returns once the window has taken the report and its views show it, so a test can read cells
    // on the next line. The clock does not move here: reports carry the same time unless the test
    // advances nowMs. A failed wait leaves only this function, and the test's later lines still
    // run.
    void Report(const Address& address, int rssi, const std::vector<uint8_t>& adv = {}) {
        QVERIFY(scanner_.Send(*form_, quorrel::BuildScanReport(address, rssi, adv)));
    }
    // For the tests of what start-up logs: no scanner lists itself after the build date.
    void OpenWithoutScanner() {
        // The old window goes before the new one is built, so two windows never share the table.
        // The scanner went with the old window's controller, so a test that calls this sends no
        // reports afterwards.
        form_.reset();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_);
    }
    QString StatsCell(int row, int column) { return form_->statsModel().CellText(row, column); }
    int StatsRows() { return form_->statsModel().rowCount(); }
    int RecordRows() { return form_->recordModel().rowCount(); }

private slots:
    void init() {
        table_ = std::make_unique<quorrel::SightingTable>();
        // Assigned in place, as the window keeps using this same object. It sets the time back to
        // the start, which the views show as 2022-1-1 0:0:0.
        clock_ = FakeClock{};
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    scanner_.MakeController());
        // Listing happens in the event loop and opens the scanner; a report sent before that would
        // have no open scanner to come through. It also puts the connection lines into the log
        // before the test begins.
        QVERIFY(scanner_.WaitUntilListed(*form_));
    }
    void cleanup() {
        // The window goes first because it still refers to the table.
        form_.reset();
        table_.reset();
    }

    void controlsAreNamedCaptionedAndPlacedAsDesigned() {
        OpenWithoutScanner();
        MainWindow& f = *form_;
        const quorrel::WindowWidgets w = W();
        QCOMPARE(f.windowTitle(), QStringLiteral("Quorrel "));
        struct Caption {
            const char* name;
            const char* text;
        };
        // Controls are looked up by object name and type together, so a renamed control and one of
        // another class both come back null, and the message names which.
        for (auto [name, text] : {Caption{"btnexport", "导出EXCEL"}, Caption{"btnclear", "清空"},
                                  Caption{"Button1", "采集数量"}}) {
            auto* button = f.findChild<QPushButton*>(name);
            QVERIFY2(button, name);
            QCOMPARE(button->text(), QString::fromUtf8(text));
        }
        for (auto [name, text] :
             {Caption{"chkstoprev", "停止接收"}, Caption{"chkshowpkg", "显示报文"},
              Caption{"chkibeacon", "iBeacon"}, Caption{"chkfilter", "过滤总开关"}}) {
            auto* box = f.findChild<QCheckBox*>(name);
            QVERIFY2(box, name);
            QCOMPARE(box->text(), QString::fromUtf8(text));
            // All four start off. The tests of filtering and of stopping count on this and switch
            // on just what they need.
            QVERIFY(!box->isChecked());
        }
        for (auto [name, text] : {Caption{"Label1", "RSSI大于"}, Caption{"Label2", "MAC包含"},
                                  Caption{"Label4", "MAC不包含"}, Caption{"Label3", "名称包含"},
                                  Caption{"Label5", "接收次数大于"}}) {
            auto* label = f.findChild<QLabel*>(name);
            QVERIFY2(label, name);
            QCOMPARE(label->text(), QString::fromUtf8(text));
        }
        for (const char* name : {"edtmac", "edtMacNo", "edtname", "edttimes"}) {
            auto* edit = f.findChild<QLineEdit*>(name);
            QVERIFY2(edit && edit->text().isEmpty(), name);
        }
        // The floor the filter tests work against: their reports at -68 and -69 lie on either side
        // of it.
        QCOMPARE(w.edtRSSI->text(), QStringLiteral("-68"));
        QCOMPARE(w.edtRSSI->toolTip(), QStringLiteral("貿空不过滤"));
        QVERIFY(w.Button1->isHidden());
        QCOMPARE(w.N1->text(), QStringLiteral("读取"));
        QCOMPARE(w.N01->text(), QStringLiteral("清0"));
        // The status bar starts as "设备未连接"; the build date logged at start-up replaces it.
        QCOMPARE(w.StatusBar1->currentMessage(), MemoLines(f).first());
        QCOMPARE(w.GroupBox1->title(), QStringLiteral("过滤"));
        QCOMPARE(w.DevListBox->geometry(), QRect(16, 15, 225, 25));
        QCOMPARE(w.btnexport->geometry(), QRect(272, 16, 75, 25));
        QCOMPARE(w.edtRSSI->geometry(), QRect(86, 12, 57, 21));

        QCOMPARE(w.PageControl1->currentIndex(), 0);
        // The three designed pages, then the Sensors page added after them.
        QCOMPARE(w.PageControl1->count(), 4);
        QCOMPARE(w.PageControl1->tabText(0), QStringLiteral("统计视图"));
        QCOMPARE(w.PageControl1->tabText(1), QStringLiteral("记录视图"));
        QCOMPARE(w.PageControl1->tabText(2), QStringLiteral("接收过滤"));
        QCOMPARE(w.PageControl1->tabText(3), QStringLiteral("传感器"));
        QCOMPARE(w.PageControl1->tabBar()->tabRect(1).width(), 150);
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(w.Timer1->interval(), 1000);
    }

    void viewsHaveTheDesignedColumns() {
        const QStringList stats = {"序号", "MAC",      "RSSI", "距离", "次数",
                                   "首次", "最近一次", "名称", "备注"};
        const QList<int> statsWidths = {40, 106, 75, 40, 57, 106, 106, 100, 150};
        const QStringList records = {"序号", "时间", "MAC", "RSSI", "距离"};
        const QList<int> recordWidths = {40, 150, 120, 75, 100};
        // A failed QCOMPARE leaves only this lambda, so the second view is still checked when the
        // first one fails.
        auto check = [](QTableView* view, const QStringList& captions, const QList<int>& widths) {
            QCOMPARE(view->model()->columnCount(), captions.size());
            for (int c = 0; c < captions.size(); ++c) {
                QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
                // The designed width is the least: a column widens to hold its texts.
                QVERIFY(view->columnWidth(c) >= widths[c]);
            }
            QVERIFY(view->showGrid());
            QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
            QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        };
        check(W().ListView1, stats, statsWidths);
        check(W().ListView2, records, recordWidths);
    }

    // Widening by 100 and heightening by 50 stretches the pages and the log to the right while the
    // scanner list stays put. Pages and log both end at 16 + 847 = 863, 17 pixels short of the
    // window's 880, and the log starts 15 pixels below the pages' end at 451.
    void anchoredControlsFollowTheWindow() {
        form_->show();
        form_->resize(780 + 100, 530 + 50);
        QTRY_COMPARE(form_->width(), 880);
        QCOMPARE(W().PageControl1->geometry(), QRect(16, 56, 847, 395));
        QCOMPARE(W().Memo1->geometry(), QRect(16, 466, 847, 81));
        QCOMPARE(W().DevListBox->geometry(), QRect(16, 15, 225, 25));
    }

    void startupLogsTheBuildDate() {
        // With a scanner the log would also hold its connection lines, and the count of one line
        // would not hold.
        OpenWithoutScanner();
        QStringList lines = MemoLines(*form_);
        QCOMPARE(lines.size(), 1);
        QVERIFY(
            QRegularExpression("^ [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$").match(lines[0]).hasMatch());
    }

    void logKeepsAtMost5001Lines() {
        // Removes what start-up logged, so the counts below are of this test's lines alone.
        form_->ClearLog();
        for (int i = 0; i < 5000; ++i)
            form_->LogText(QString::number(i));
        QCOMPARE(MemoLines(*form_).size(), 5000);
        form_->LogText(QStringLiteral("5000"));
        QCOMPARE(MemoLines(*form_).size(), 5001);
        form_->LogText(QStringLiteral("after"));
        QCOMPARE(MemoLines(*form_), QStringList{"after"});
        QCOMPARE(W().StatusBar1->currentMessage(), QStringLiteral("after"));
    }

    void emptyLogTextAddsALineAndDoubleClickKeepsTheStatus() {
        OpenWithoutScanner();
        form_->LogText(QStringLiteral("x"));
        form_->LogText(QString());
        QCOMPARE(W().StatusBar1->currentMessage(), QString());
        // The build date, "x" and the empty line. The status bar follows the latest line even when
        // that is empty, but clearing the log does not touch it.
        QCOMPARE(MemoLines(*form_).size(), 3);
        form_->LogText(QStringLiteral("kept"));
        form_->ClearLog();
        QVERIFY(MemoLines(*form_).isEmpty());
        QCOMPARE(W().StatusBar1->currentMessage(), QStringLiteral("kept"));
    }

    // Statistics keep one row per address and records one row per report, so three reports from
    // two addresses give two rows and three.
    void reportsFillBothViews() {
        Report({0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10}, -60, NameAdv("Tag1"));
        // Just over a second, so that the last time differs from the first by one second in the
        // statistics while the record shows the remaining milliseconds as 007.
        clock_.nowMs += 1007;
        Report({0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10}, -70);
        Report({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, -65, IBeaconAdv());
        QCOMPARE(StatsRows(), 2);
        // The RSSI cell reads latest, then lowest and highest: -70 [-70~-60]. The second report
        // carries no name, and the name from the first one stays.
        const QStringList first = {"1", "6B:CD:FE:4D:AB:10", "-70 [-70~-60]",  "6.31",
                                   "2", "2022-1-1 0:0:0",    "2022-1-1 0:0:1", "Tag1",
                                   ""};
        for (int c = 0; c < first.size(); ++c)
            QCOMPARE(StatsCell(0, c), first[c]);
        QCOMPARE(StatsCell(1, 8),
                 QStringLiteral("[IBEACON] UUID:00112233-4455-6677-8899aabbccddeeff MAJOR:1 "
                                "MINOR:2 TX POWER:-59 "));
        QCOMPARE(RecordRows(), 3);
        QCOMPARE(form_->recordModel().CellText(0, 0), QStringLiteral("1"));
        QCOMPARE(form_->recordModel().CellText(2, 0), QStringLiteral("3"));
        QCOMPARE(form_->recordModel().CellText(1, 2), QStringLiteral("6B:CD:FE:4D:AB:10"));
        QCOMPARE(form_->recordModel().CellText(1, 3), QStringLiteral("-70"));
        QCOMPARE(form_->recordModel().CellText(1, 4), QStringLiteral("6.31"));
        QVERIFY(form_->recordModel().CellText(1, 1).endsWith(QStringLiteral(" 007")));
    }

    void namesShowAsUtf8WithInvalidBytesReplaced() {
        // The first three bytes are one character in UTF-8. 0xFF can occur nowhere in UTF-8, so it
        // becomes one replacement character and the text before it survives.
        Report({1, 2, 3, 4, 5, 6}, -50, NameAdv("\xE6\xB5\x8B\xFF"));
        QCOMPARE(StatsCell(0, 7), QStringLiteral("测\uFFFD"));
    }

    // Filter settings are read when a report arrives, so every change here is followed by another
    // report from 03, which is strong enough to pass the floor itself.
    void filterNarrowsTheStatisticsViewAfterTheNextReport() {
        Report({1, 0, 0, 0, 0, 0x6B}, -68, NameAdv("Tag"));
        Report({2, 0, 0, 0, 0, 0xAB}, -69);
        Report({3, 0, 0, 0, 0, 0x6B}, -50, NameAdv("TAG"));
        QCOMPARE(StatsRows(), 3);  // the master switch is off
        W().chkfilter->setChecked(true);
        QCOMPARE(StatsRows(), 3);  // nothing changes until a report comes
        Report({3, 0, 0, 0, 0, 0x6B}, -50);
        // The floor is inclusive: 01 at -68 stays and 02 at -69 goes. The rows are then numbered
        // afresh by position, so 03 moves from number 3 to 2.
        QCOMPARE(StatsRows(), 2);
        QCOMPARE(StatsCell(0, 0), QStringLiteral("1"));
        QCOMPARE(StatsCell(1, 0), QStringLiteral("2"));
        QCOMPARE(StatsCell(1, 1), QStringLiteral("03:00:00:00:00:6B"));
        // Blanks around the text are ignored but case is not: "Tag" matches 01 and leaves out the
        // "TAG" of 03.
        W().edtname->setText(QStringLiteral(" Tag "));
        Report({3, 0, 0, 0, 0, 0x6B}, -50);
        QCOMPARE(StatsRows(), 1);
        QCOMPARE(StatsCell(0, 1), QStringLiteral("01:00:00:00:00:6B"));
        W().edtname->clear();
        W().edtRSSI->clear();
        // With the floor emptied, 02 at -69 would be back; only the excluded "ab" keeps it out,
        // and it matches the AB of the shown address whatever the case. That leaves 01 and 03.
        W().edtMacNo->setText(QStringLiteral("ab"));
        Report({3, 0, 0, 0, 0, 0x6B}, -50);
        QCOMPARE(StatsRows(), 2);
        W().chkibeacon->setChecked(true);
        // None of the three advertisers ever sent an iBeacon, so no row is left.
        Report({3, 0, 0, 0, 0, 0x6B}, -50);
        QCOMPARE(StatsRows(), 0);
    }

    // The RSSI floor decides which reports become records; count, name and iBeacon settings narrow
    // the statistics alone. Here all of them are set so that they would reject this advertiser.
    void recordViewAppliesOnlyTheRecordFilter() {
        W().chkfilter->setChecked(true);
        W().edttimes->setText(QStringLiteral("5"));
        W().edtname->setText(QStringLiteral("nothing"));
        W().chkibeacon->setChecked(true);
        Report({1, 2, 3, 4, 5, 6}, -68);
        Report({1, 2, 3, 4, 5, 6}, -69);
        QCOMPARE(RecordRows(), 1);
        QCOMPARE(StatsRows(), 0);
        QCOMPARE(table_->size(), size_t{1});
        // Filters act on the views and not on the table: the report at -69 made no record but is
        // still counted.
        QCOMPARE((*table_)[0].count, 2);
    }

    // A number field that holds no number is marked and says why, and acts as an empty field
    // as it always has; the alarm's flash and the mark keep each other's colours.
    void aFilterNumberThatIsNoNumberIsMarked() {
        QLineEdit* rssi = W().edtRSSI;
        const QColor plainText = rssi->palette().color(QPalette::Text);
        W().chkfilter->setChecked(true);
        // Text with no digits, digits broken by a letter, and a number too large for 32 bits. A
        // value is taken whole or not at all, so "-6x8" does not count as -6.
        for (const char* text : {"abc", "-6x8", "99999999999"}) {
            rssi->setText(QString::fromLatin1(text));
            QVERIFY2(rssi->palette().color(QPalette::Text) != plainText, text);
            QVERIFY2(rssi->toolTip().contains(QString::fromLatin1(text)), text);
            QVERIFY2(rssi->toolTip().contains(QStringLiteral("貿空不过滤")), text);
        }
        Report({1, 2, 3, 4, 5, 6}, -900);  // the floor of an empty field lets it pass
        QCOMPARE(StatsRows(), 1);
        // The flash colours the field's background and the mark its text, so both can be on at
        // once. Using one colour role for both would let the end of one wipe out the other.
        QCOMPARE(rssi->palette().color(QPalette::Base), QColor(0, 128, 0));
        QVERIFY(rssi->palette().color(QPalette::Text) != plainText);
        // Surrounding blanks, an empty field and a plus sign are all accepted. Mark and tooltip go
        // back as the text changes, without waiting for a report.
        for (const char* text : {" -70 ", "", "+5"}) {
            rssi->setText(QString::fromLatin1(text));
            QCOMPARE(rssi->palette().color(QPalette::Text), plainText);
            QCOMPARE(rssi->toolTip(), QStringLiteral("貿空不过滤"));
        }
        W().edttimes->setText(QStringLiteral("many"));
        QVERIFY(W().edttimes->toolTip().contains(QStringLiteral("many")));
    }

    void stopReceivingDropsEverything() {
        W().chkstoprev->setChecked(true);
        int lines = MemoLines(*form_).size();
        // The wait inside Report counts dropped reports as well as taken ones, so it ends even
        // though nothing reaches the table.
        Report({1, 2, 3, 4, 5, 6}, -50, NameAdv("x"));
        QCOMPARE(table_->size(), size_t{0});
        QCOMPARE(RecordRows(), 0);
        QCOMPARE(MemoLines(*form_).size(), lines);
        QVERIFY(!W().edtRSSI->palette().color(QPalette::Base).operator==(QColor(0, 128, 0)));
    }

    void clearEmptiesTableViewsAndLog() {
        form_->ClearEverything();  // with nothing held it changes nothing and raises nothing
        Report({1, 2, 3, 4, 5, 6}, -50, NameAdv("x"));
        Report({1, 2, 3, 4, 5, 6}, -50);
        W().chkshowpkg->setChecked(true);
        form_->ClearEverything();
        QCOMPARE(table_->size(), size_t{0});
        QCOMPARE(StatsRows(), 0);
        QCOMPARE(RecordRows(), 0);
        QVERIFY(MemoLines(*form_).isEmpty());
        QVERIFY(W().chkshowpkg->isChecked());
        Report({1, 2, 3, 4, 5, 6}, -40);
        QCOMPARE(StatsRows(), 1);
        // The address had been heard twice before, so a count of 1 shows that the table itself was
        // emptied and not just the views. Record numbers start again at 1 too.
        QCOMPARE(StatsCell(0, 4), QStringLiteral("1"));
        QCOMPARE(form_->recordModel().CellText(0, 0), QStringLiteral("1"));
    }

    void modelsStayConsistent() {
        // The testers watch the models' signals from here on and report a broken row announcement
        // as a failure of this test, so no explicit checks follow.
        QAbstractItemModelTester stats(W().ListView1->model(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester records(W().ListView2->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Rows are numbered by position, so only appends, changes and rebuilds are checked
        // here; the tester assumes cell data moves with inserted rows.
        for (int i = 0; i < 60; ++i) {
            // Seven addresses: the first seven reports append rows and the other 53 change them.
            // The RSSI runs through -40 to -79, so that the floor of -60 set below has rows on
            // both sides and forces a rebuild.
            Report({static_cast<uint8_t>(i % 7), 0, 0, 0, 0, 0}, -40 - (i * 13) % 40);
        }
        W().chkfilter->setChecked(true);
        W().edtRSSI->setText(QStringLiteral("-60"));
        Report({1, 0, 0, 0, 0, 0}, -40);
        form_->ClearEverything();
        Report({1, 0, 0, 0, 0, 0}, -40);
    }

    void selectionAndScrollSurviveReports() {
        for (int i = 0; i < 200; ++i)
            Report({static_cast<uint8_t>(i), 1, 0, 0, 0, 0}, -50);
        // Shown before scrolling, because a scroll bar gets its range from the laid-out view and
        // setValue is cut to that range.
        form_->show();
        // Row 120 holds the address whose first byte is 120, or 0x78.
        W().ListView1->selectRow(120);
        W().ListView1->verticalScrollBar()->setValue(100);
        // One report changes an existing row and the next appends a new one; neither may move the
        // selection or the scroll position.
        Report({static_cast<uint8_t>(7), 1, 0, 0, 0, 0}, -40);
        Report({0xFE, 0xFE, 0, 0, 0, 0}, -40);
        auto selected = W().ListView1->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(StatsCell(selected[0].row(), 1), QStringLiteral("78:01:00:00:00:00"));
        QCOMPARE(W().ListView1->verticalScrollBar()->value(), 100);
        // A filter change rebuilds all rows; the advertiser stays selected where it now is.
        W().chkfilter->setChecked(true);
        // Only 00:01:00:00:00:00 contains this text, so the first row goes and the selected
        // advertiser moves up from row 120 to 119. A selection kept by row number would now be on
        // 79.
        W().edtMacNo->setText(QStringLiteral("00:01"));
        Report({0xFE, 0xFE, 0, 0, 0, 0}, -40);
        selected = W().ListView1->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(StatsCell(selected[0].row(), 1), QStringLiteral("78:01:00:00:00:00"));
    }

    void flashStartsOnAReportAndEndsOnTheFirstTick() {
        const QColor green(0, 128, 0);
        // The timer already runs when a window opens, so it is stopped first; otherwise the test
        // could not tell that the report started it.
        form_->EndAlarmFlash();
        QVERIFY(!W().Timer1->isActive());
        QVERIFY(W().edtRSSI->palette().color(QPalette::Base) != green);
        Report({1, 2, 3, 4, 5, 6}, -50);
        QCOMPARE(W().edtRSSI->palette().color(QPalette::Base), green);
        QVERIFY(W().Timer1->isActive());
        QTest::qWait(300);
        // About 700 ms of the 1000 are left. Had the second report restarted the timer, the
        // remaining time would have jumped back towards 1000.
        int remaining = W().Timer1->remainingTime();
        Report({1, 2, 3, 4, 5, 6}, -50);  // a report during the flash does not extend it
        QVERIFY(W().Timer1->remainingTime() <= remaining);
        QTRY_VERIFY_WITH_TIMEOUT(!W().Timer1->isActive(), 2000);
        QVERIFY(W().edtRSSI->palette().color(QPalette::Base) != green);
    }

    void companionProgramRunsWithArgument2AndABoundedWait() {
        const QString companion = quorrel::AppDir() + QStringLiteral("KLAXOR.exe");
        const QString out = QDir::temp().filePath(QStringLiteral("quorrel-companion-args"));
        // The script appends to this file, so output left by an earlier run would spoil the
        // comparison.
        QFile::remove(out);
        auto writeCompanion = [&](const QString& body) {
            QFile file(companion);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
            // Closed before it is run, since Linux refuses to execute a file that is still open
            // for writing.
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        // Writes the number of arguments and the first of them, so "1:2" means exactly one
        // argument, 2. Two lines show that the program runs for each report, even one that comes
        // while the flash is still on.
        writeCompanion("echo \"$#:$1\" >> " + out);
        Report({1, 2, 3, 4, 5, 6}, -50);
        Report({1, 2, 3, 4, 5, 6}, -50);
        QFile result(out);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(result.readAll()), QStringLiteral("1:2\n1:2\n"));

        writeCompanion("sleep 5");
        QElapsedTimer waited;
        waited.start();
        Report({1, 2, 3, 4, 5, 6}, -50);
        // The script sleeps for 5 seconds but the window gives up after about one. The lower limit
        // shows that it does wait, the upper one that it does not wait for the end.
        QVERIFY(waited.elapsed() >= 950 && waited.elapsed() < 3000);
        // Left in place, it would be started by every report of the later tests and hold each of
        // them up.
        QFile::remove(companion);

        QVERIFY(QDir().mkdir(companion));  // a directory of that name counts as absent
        waited.restart();
        Report({1, 2, 3, 4, 5, 6}, -50);
        QVERIFY(waited.elapsed() < 500);
        QDir().rmdir(companion);
        QFile::remove(out);
    }

    void clickCopiesTheSelectedAddressAndLogsTheRemark() {
        Report({0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA}, -50);
        Report({1, 2, 3, 4, 5, 6}, -50, IBeaconAdv());
        const int logged = MemoLines(*form_).size();
        form_->CopySelectedAddress();  // nothing selected: nothing happens
        QCOMPARE(MemoLines(*form_).size(), logged);

        W().ListView1->selectRow(0);
        form_->CopySelectedAddress();
        // Copied in lower case without the colons that the view shows. This advertiser has no
        // remark, so the address is the only line logged.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ffeeddccbbaa"));
        QCOMPARE(MemoLines(*form_).last(), QStringLiteral("ffeeddccbbaa"));

        W().ListView1->selectRow(1);
        int before = MemoLines(*form_).size();
        // The clicked record, row 0, belongs to FF:EE:DD:CC:BB:AA, but what is copied is the
        // address selected in the statistics view. A click in either view acts on that selection.
        emit W().ListView2->clicked(form_->recordModel().index(0, 0));  // either view
        QStringList lines = MemoLines(*form_);
        QCOMPARE(lines.size(), before + 2);
        QCOMPARE(lines[before], QStringLiteral("010203040506"));
        QVERIFY(lines[before + 1].startsWith(QStringLiteral("[IBEACON] UUID:")));
        QCOMPARE(W().StatusBar1->currentMessage(), lines[before + 1]);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("010203040506"));
    }

    void exportWritesTheShownViewAndRefusesTheFilterPage() {
        Report({1, 2, 3, 4, 5, 6}, -50, NameAdv("Tag"));
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("stats"));
        QString message;
        // Answers the save dialog with `name`, then the message box that may follow.
        auto answer = [&](const QString& name) {
            // The export blocks in the dialog's own event loop, so the answer has to be queued
            // before the export is called; the timer then fires inside that loop.
            QTimer::singleShot(0, [&, name] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QCOMPARE(dialog->defaultSuffix(), QStringLiteral("xlsx"));
                dialog->selectFile(name);
                // Called by name because accept is protected in QFileDialog.
                QMetaObject::invokeMethod(dialog, "accept");
                // Queued again because a message box can only appear once the save dialog has
                // closed. After a successful export there may be none, so its absence is no
                // failure.
                QTimer::singleShot(0, [&] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        message = box->text();
                        box->accept();
                    }
                });
            });
        };
        answer(base);
        form_->ExportShownView();
        QVERIFY(QFileInfo(base + QStringLiteral(".xlsx")).size() > 0);

        // The filter page has no table to export. The save dialog still comes first and is
        // answered, then the message box refuses, and no file may be left behind.
        W().PageControl1->setCurrentIndex(2);
        answer(dir.filePath(QStringLiteral("filter")));
        form_->ExportShownView();
        QTRY_COMPARE(message, QStringLiteral("请选择要导出的视图"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("filter.xlsx"))));
    }

    void simulatedScannersAreListedWhenTheLoopRuns() {
        form_.reset();
        quorrel::DeviceOptions options;
        // Unlike the scanner of the other tests, these two send reports by themselves, which the
        // last check waits for.
        options.simulate = 2;
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(
            *table_, clock_, quorrel::MakeHidController(options));
        QCOMPARE(W().DevListBox->count(), 0);  // nothing is listed before the loop runs
        QTRY_COMPARE(W().DevListBox->count(), 2);
        QCOMPARE(W().DevListBox->currentRow(), 0);
        QCOMPARE(W().DevListBox->item(1)->text(), QStringLiteral("Device VID=0AB6 PID=0165"));
        QCOMPARE(MemoLines(*form_).count(QStringLiteral("检测到设备已连接")), 2);
        QTRY_VERIFY(table_->size() > 0);  // their reports reach the table
    }

    // The program builds the pipeline before the window and keeps it after: the window stops
    // the scanners and takes out the taps it added when it goes, so that what still comes
    // through the pipeline reaches the table and nothing of the window.
    void thePipelineOutlivesTheWindow() {
        // The fixture's window goes first, so that the pipeline made here is the only one feeding
        // the table.
        form_.reset();
        quorrel::Pipeline pipeline(clock_, *table_);
        quorrel::PrepareWindowPipeline(pipeline, scanner_.MakeController());
        // Taken after the pipeline is prepared, so its own taps are included and any difference
        // later is due to the window.
        const size_t tapsBefore = pipeline.feed().Counts().size();
        {
            MainWindow form(pipeline);
            QVERIFY(scanner_.WaitUntilListed(form));
            QVERIFY(pipeline.feed().Counts().size() > tapsBefore);
            QVERIFY(scanner_.Send(form, quorrel::BuildScanReport({1, 2, 3, 4, 5, 6}, -40, {})));
            QCOMPARE(form.statsModel().rowCount(), 1);
        }
        QCOMPARE(pipeline.feed().Counts().size(), tapsBefore);
        QCOMPARE(pipeline.controller(), nullptr);
        const std::vector<uint8_t> report = quorrel::BuildScanReport({6, 5, 4, 3, 2, 1}, -40, {});
        // The controller went with the window and the scanner can no longer send, so the report is
        // put into the feed by hand. The feed gets a bare pointer and size, so the vector has to
        // outlive the call.
        pipeline.feed().Push(
            {&pipeline.InputSource(), pipeline.ArrivalNowUs(), 0, report.data(), report.size()});
        pipeline.LogText("after the window");
        // One advertiser came through the window's scanner and one through the feed after it
        // closed; both are in the same table.
        QCOMPARE(table_->size(), size_t(2));
        // A window made again on the pipeline shows what was said while there was none.
        MainWindow again(pipeline);
        QVERIFY(MemoLines(again).contains(QStringLiteral("after the window")));
    }

    void errorsInHandlersAreShownAndTheLoopGoesOn() {
        QString shown;
        QTimer::singleShot(0, [&] {
            // Armed before the throw, since nothing after it would run. The box that shows the
            // error runs its own event loop, and there this timer finds it, notes the text and
            // closes it.
            QTimer::singleShot(50, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    shown = box->text();
                    box->accept();
                }
            });
            throw std::runtime_error("Cannot open clipboard");
        });
        QTRY_COMPARE_WITH_TIMEOUT(shown, QStringLiteral("Cannot open clipboard"), 3000);
        // A new timer that fires shows that the event loop survived the exception.
        bool stillRunning = false;
        QTimer::singleShot(0, [&] { stillRunning = true; });
        QTRY_VERIFY(stillRunning);
    }
};

int main(int argc, char** argv) {
    // The application class is the program's own, not the plain QApplication that QTEST_MAIN would
    // create: Qt's own event loop does not turn an exception thrown in a handler into a message
    // box, which errorsInHandlersAreShownAndTheLoopGoesOn needs.
    QuorrelApplication app(argc, argv);
    MainFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
