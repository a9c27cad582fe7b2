// SPDX-License-Identifier: GPL-3.0-or-later
// The window for daily use: the command line, the interface language and the settings
// remembered between runs.
#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include <qcustomplot.h>

#include "app/advertiser_detail_opener.h"
#include "app/advertiser_detail_window.h"
#include "app/capture_controls.h"
#include "app/command_line.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/models/sorted_view_model.h"
#include "app/sensor_page.h"
#include "app/settings_store.h"
#include "app/tests/window_under_test.h"
#include "app/view_sorting.h"
#include "app/window_widgets.h"
#include "sightings/testing/manual_clock.h"

namespace {

using FakeClock = quorrel::ManualClock;

// Every text the window shows of its own: captions, titles, tabs, menu entries, column
// headers, tool tips, place holders and the status bar.
QStringList InterfaceTexts(MainWindow& form) {
    // The designed controls come from here by name; the loops below search the widget tree
    // instead, so a control added later is covered without a change here.
    const quorrel::WindowWidgets w = quorrel::WidgetsOf(form);
    QStringList texts;
    // findChildren searches at any depth, so buttons inside tabs, group boxes and pages are
    // included. Two windows built the same way give their texts in the same order, which makes
    // their lists comparable.
    for (auto* button : form.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (auto* label : form.findChildren<QLabel*>())
        texts << label->text();
    for (auto* edit : form.findChildren<QLineEdit*>())
        texts << edit->placeholderText() << edit->toolTip();
    for (auto* box : form.findChildren<QGroupBox*>())
        texts << box->title();
    for (auto* action : form.findChildren<QAction*>())
        texts << action->text();
    for (int tab = 0; tab < w.PageControl1->count(); ++tab)
        texts << w.PageControl1->tabText(tab);
    // Headers are read from the models, not from the header widgets, so a column hidden or
    // scrolled out of sight is still checked.
    for (QTableView* view : {w.ListView1, w.ListView2, w.sensorPage->view()}) {
        for (int c = 0; c < view->model()->columnCount(); ++c)
            texts << view->model()->headerData(c, Qt::Horizontal).toString();
    }
    // currentMessage() is what the status bar shows at this moment, so a caller that wants a
    // message checked has to show it before calling.
    texts << w.StatusBar1->currentMessage() << form.windowTitle();
    // A null QString compares equal to an empty one, so this drops both kinds. What is left is the
    // number of texts a user could read, and a caption that lost its text makes the list shorter.
    texts.removeAll(QString());
    return texts;
}

// The first range runs from the CJK punctuation through the common ideographs, the second holds
// the full-width forms. A full-width colon or bracket left behind in an otherwise English text is
// therefore found too.
const QRegularExpression kChinese(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

}  // namespace

// All tests share one process, one application object and one settings folder. Whatever a test
// installs in the application is taken back in cleanup(), but saved settings stay for the tests
// after it. The last test relies on no earlier one having remembered a folder or a language.
class DailyUseTest : public QObject {
    Q_OBJECT

private:
    // Deleted with its contents when the test object goes, so it outlives each window that may
    // write settings into it.
    QTemporaryDir config_;
    // Shared by the windows of all tests here; none of them moves it, so the time stands still.
    FakeClock clock_;

private slots:
    void initTestCase() {
        // Settings go to a folder of this test's own, never to the user's.
        QVERIFY(config_.isValid());
        // Has to be set before a test first saves or restores anything, which is why it is done in
        // initTestCase(), run once ahead of the other slots.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    // Qt Test calls this after each test function and each data row, also after a failed one.
    // Without it, English installed by one row would still be in force when a later test builds a
    // window it expects in Chinese.
    void cleanup() { quorrel::RemoveInterfaceLanguage(*QCoreApplication::instance()); }

    // Values are streamed in the order of the columns and must match their types; Qt Test stores a
    // plain string literal as a QString, so the literals fit the text columns.
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");  // -1: the window opens
        QTest::addColumn<int>("simulate");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("output");  // contained in what is printed
        QTest::newRow("nothing") << QStringList{} << -1 << 0 << ""
                                 << "";
        // Without a number the option means one simulated device; the next row gives the number
        // after "=".
        QTest::newRow("simulate alone") << QStringList{"--simulate"} << -1 << 1 << ""
                                        << "";
        QTest::newRow("simulate three") << QStringList{"--simulate=3"} << -1 << 3 << ""
                                        << "";
        // Zero lies just below the accepted range. The refusal leaves the count at 0 and the
        // message names the range.
        QTest::newRow("simulate zero") << QStringList{"--simulate=0"} << 2 << 0 << ""
                                       << "1 to 64";
        QTest::newRow("english") << QStringList{"--lang", "en"} << -1 << 0 << "en"
                                 << "";
        QTest::newRow("system") << QStringList{"--lang=system"} << -1 << 0 << "system"
                                << "";
        QTest::newRow("french") << QStringList{"--lang=fr"} << 2 << 0 << ""
                                << "zh, en or system";
        // Help and version end the program too, but with code 0, so their text is not an error.
        // This is the case that needs -1 as a separate mark for an open window.
        QTest::newRow("help") << QStringList{"--help"} << 0 << 0 << ""
                              << "Usage: quorrel";
        // The text stops after "0." so that a new minor version does not break the row.
        QTest::newRow("version") << QStringList{"--version"} << 0 << 0 << ""
                                 << "quorrel 0.";
        // The options of the second reading say what is wrong the same way.
        const QString hint = QStringLiteral("\n'quorrel --help' lists the options.\n");
        // The + binds tighter than <<, so the hint is joined to the message before the whole is
        // stored as one value.
        QTest::newRow("unknown") << QStringList{"--frobnicate"} << 2 << 0 << ""
                                 << "quorrel: unknown or incomplete option '--frobnicate'" + hint;
        QTest::newRow("replay without file")
            << QStringList{"--replay"} << 2 << 0 << ""
            << "quorrel: unknown or incomplete option '--replay'" + hint;
        // The message names the value that could not be read, not the option in front of it.
        QTest::newRow("bad speed")
            << QStringList{"--replay", "c.txt", "--speed", "fast"} << 2 << 0 << ""
            << "quorrel: unknown or incomplete option 'fast'" + hint;
        // Here "max" is a good value and the combination is what fails, so the message says what
        // is needed and the hint is not expected.
        QTest::newRow("speed without replay") << QStringList{"--speed", "max"} << 2 << 0 << ""
                                              << "quorrel: --speed needs --replay FILE\n";
        QTest::newRow("mqtt without url") << QStringList{"--mqtt"} << 2 << 0 << ""
                                          << "quorrel: --mqtt needs a broker URL" + hint;
        QTest::newRow("certificate without key")
            << QStringList{"--mqtt", "mqtts://broker", "--mqtt-cert", "c.pem"} << 2 << 0 << ""
            << "quorrel: --mqtt-cert and --mqtt-key go together\n";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(int, simulate);
        QFETCH(QString, language);
        QFETCH(QString, output);
        const auto parsed =
            quorrel::ParseWindowCommandLine(QStringList{QStringLiteral("quorrel")} + arguments);
        // Folds two fields into one column: the exit code counts only when the program is to end
        // at once. For --help that gives 0, for --lang=fr 2, and for --simulate=3 it gives -1
        // whatever exitCode holds.
        QCOMPARE(parsed.exitNow ? parsed.exitCode : -1, exitCode);
        QCOMPARE(parsed.pipeline.devices.simulate, simulate);
        QCOMPARE(parsed.language, language);
        QVERIFY2(parsed.output.contains(output), qPrintable(parsed.output));
        // Output belongs to the errors just when the code is above 0: true for the rows with 2,
        // false for help with 0 and for an opening window with -1.
        QCOMPARE(parsed.outputIsError, exitCode > 0);
    }

    // Options read elsewhere (adapters, publishing, captures) are handed on in their order,
    // values included; the options read here are taken out wherever they stand.
    void otherOptionsAreHandedOn() {
        // The order is chosen to be awkward: --lang with its value stands right behind --adapter,
        // and a bare --simulate stands before --replay, which must not be swallowed as its number.
        const auto parsed = quorrel::ParseWindowCommandLine(
            {"quorrel", "--adapter", "--lang", "en", "--mqtt", "mqtt://127.0.0.1", "--simulate",
             "--replay", "capture.txt", "--no-store"});
        QVERIFY(!parsed.exitNow);
        // Gone are --lang with "en", --simulate and --no-store. The URL and the file name stay
        // behind the options they belong to, otherwise the second reading would pair them wrongly.
        QCOMPARE(parsed.otherArguments, (QStringList{"--adapter", "--mqtt", "mqtt://127.0.0.1",
                                                     "--replay", "capture.txt"}));
        QCOMPARE(parsed.language, QStringLiteral("en"));
        QCOMPARE(parsed.pipeline.devices.simulate, 1);
        QVERIFY(parsed.noStore);
        // ... and read by the second reading.
        QVERIFY(parsed.pipeline.devices.adapters);
        QVERIFY(parsed.pipeline.publish);
        // The URL has been split by then, so the host is compared without its scheme.
        QCOMPARE(parsed.pipeline.publishing.broker.host, std::string("127.0.0.1"));
        QCOMPARE(parsed.pipeline.replayPath, std::string("capture.txt"));
        // No --speed was given, so a replay runs at the recorded pace, factor 1.
        QCOMPARE(parsed.pipeline.replaySpeed, 1.0);
        const auto replay = quorrel::ParseWindowCommandLine(
            {"quorrel", "--no-adapter", "--replay", "c.txt", "--speed", "max", "--no-capture"});
        QVERIFY(!replay.exitNow);
        QVERIFY(replay.noAdapter && replay.noCapture);
        // "max" is stored as 0, a speed that no longer means a factor. Code that divides by or
        // multiplies with the speed has to treat it apart.
        QCOMPARE(replay.pipeline.replaySpeed, 0.0);
        // The second argument is help text for the options read elsewhere; it has to close the
        // printed help unchanged.
        const auto help = quorrel::ParseWindowCommandLine({"quorrel", "--help"},
                                                          QStringLiteral("  --mqtt <URL>\n"));
        QVERIFY(help.output.endsWith(QStringLiteral("  --mqtt <URL>\n")));
    }

    void historyOptions() {
        // Puts the program's name in front, since the parser takes a full argument list with the
        // name at index 0.
        auto parse = [](const QStringList& arguments) {
            return quorrel::ParseWindowCommandLine(QStringList{QStringLiteral("quorrel")} +
                                                   arguments);
        };
        QCOMPARE(parse({"--store", "/tmp/h.sqlite"}).storePath, QStringLiteral("/tmp/h.sqlite"));
        QCOMPARE(parse({"--store=h.sqlite"}).storePath, QStringLiteral("h.sqlite"));
        QVERIFY(parse({"--no-store"}).noStore);
        QVERIFY(!parse({}).noStore && parse({}).storePath.isEmpty());
        // --store without a file name is refused, whether it ends the line or has "=".
        for (const QString& alone : {QStringLiteral("--store"), QStringLiteral("--store=")}) {
            const auto refused = parse({alone});
            QVERIFY(refused.exitNow);
            QCOMPARE(refused.exitCode, 2);
            QVERIFY(
                refused.output.startsWith(QStringLiteral("quorrel: --store needs a file name")));
        }
    }

    // An explicit "zh" or "en" wins over the system. Otherwise the rows expect Chinese for the zh
    // locales and for C, and English for the others, such as de_DE.
    void languageFollowsTheSystem_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unset (C)") << ""
                                   << "C"
                                   << "zh";
        QTest::newRow("simplified") << ""
                                    << "zh_CN"
                                    << "zh";
        QTest::newRow("traditional") << ""
                                     << "zh_TW"
                                     << "zh";
        QTest::newRow("english") << ""
                                 << "en_GB"
                                 << "en";
        QTest::newRow("german") << ""
                                << "de_DE"
                                << "en";
        QTest::newRow("chosen english") << "en"
                                        << "zh_CN"
                                        << "en";
        QTest::newRow("chosen chinese") << "zh"
                                        << "de_DE"
                                        << "zh";
        // "system" is not a language but the wish to follow the locale again, so fr_FR leads to
        // English just as without a choice.
        QTest::newRow("system again") << "system"
                                      << "fr_FR"
                                      << "en";
    }
    void languageFollowsTheSystem() {
        QFETCH(QString, chosen);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        // The locale is passed in, so the result does not depend on the machine that runs the
        // test.
        QCOMPARE(quorrel::ChooseInterfaceLanguage(chosen, QLocale(system)), expected);
    }

    // Every designed control has an English text, and nothing Chinese is left; the data
    // (the log line of the build date) stays as it is.
    void englishInterfaceLeavesNothingInChinese() {
        // Tables are declared before their windows here and below, so that they are destroyed
        // after them.
        quorrel::SightingTable chineseTable;
        quorrel::testing::WindowUnderTest chinese(chineseTable, clock_);
        // Read before English is installed, so the list holds the source texts whatever happens to
        // this window afterwards.
        const QStringList designed = InterfaceTexts(chinese);
        // Guards the check further down: if the pattern matched nothing even here, finding no
        // Chinese in the English window would prove nothing.
        QVERIFY(!designed.filter(kChinese).isEmpty());

        // Comes before the second window is built, because texts translated during construction
        // use the translator installed at that time.
        QVERIFY(quorrel::InstallInterfaceLanguage(*QCoreApplication::instance(), "en"));
        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest english(table, clock_);
        const quorrel::WindowWidgets en = quorrel::WidgetsOf(english);
        const quorrel::WindowWidgets zh = quorrel::WidgetsOf(chinese);
        // The Chinese source text is the lookup key, in the context "MainWindow". If it had no
        // translation, translate() would return it as it is and the pattern would find it below.
        en.StatusBar1->showMessage(
            QCoreApplication::translate("MainWindow", "设备未连接"));  // the log took it over
        const QStringList texts = InterfaceTexts(english);
        // Catches a translation that came out empty: InterfaceTexts drops it and the English list
        // gets shorter than the Chinese one.
        QCOMPARE(texts.size(), designed.size());
        QVERIFY2(texts.filter(kChinese).isEmpty(), qPrintable(texts.filter(kChinese).join('|')));
        QCOMPARE(en.btnexport->text(), QStringLiteral("Export Excel"));
        QCOMPARE(en.ListView1->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("Distance"));
        // The designed places do not change with the language.
        QCOMPARE(en.btnexport->geometry(), zh.btnexport->geometry());
        QCOMPARE(en.Label5->pos(), zh.Label5->pos());
    }

    // Chinese throughout: the captures' button, menu and dialogs, the detail window with its
    // chart, and Qt's own file dialog. English shows what it showed before the Chinese
    // source texts.
    void everyPartOfTheWindowSpeaksTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << "zh";
        QTest::newRow("English") << "en";
    }
    void everyPartOfTheWindowSpeaksTheLanguage() {
        QFETCH(QString, language);
        const bool chinese = language == QLatin1String("zh");
        // Installed before any part is built, for the window, the capture controls and the dialogs
        // alike.
        QVERIFY(quorrel::InstallInterfaceLanguage(*QCoreApplication::instance(), language));
        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest form(table, clock_);
        QTemporaryDir captures;
        quorrel::CaptureOptions options;
        options.folder = captures.path();
        // Adds the button and the actions that are looked up below by object name, so it has to
        // stand before the first findChild.
        new quorrel::CaptureControls(form, options);
        auto* captureButton = form.findChild<QToolButton*>(QStringLiteral("captureButton"));
        // The button's caption first, then the menu entries in menu order; the English branch
        // compares the list as a whole, so the order counts.
        QStringList texts{captureButton->text()};
        for (QAction* action : captureButton->menu()->actions())
            texts << action->text();

        // The dialogs: their titles and, in Qt's own dialog, every label and button.
        QStringList dialogTexts;
        // Must be called before the action that opens a dialog. A modal dialog blocks the caller
        // in its own event loop, and the zero timer fires inside that loop, reads the dialog and
        // ends it.
        const auto noteDialog = [&] {
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialogTexts << dialog->windowTitle();
                for (auto* label : dialog->findChildren<QLabel*>())
                    dialogTexts << label->text();
                for (auto* button : dialog->findChildren<QPushButton*>())
                    dialogTexts << button->text();
                // Cancelling returns control to the blocked caller without a file having been
                // chosen, so nothing is opened or written.
                dialog->reject();
            });
        };
        noteDialog();
        form.findChild<QAction*>(QStringLiteral("openCapture"))->trigger();
        noteDialog();
        form.findChild<QAction*>(QStringLiteral("saveSessionCapture"))->trigger();
        noteDialog();
        form.ExportShownView();
        dialogTexts.removeAll(QString());
        // Three dialogs with nothing but their titles would give 3 texts. Asking for 9 makes sure
        // that labels and buttons were really found, since the loops below would pass over missing
        // ones in silence.
        QVERIFY(dialogTexts.size() >= 9);

        auto* opener = form.findChild<quorrel::AdvertiserDetailOpener*>();
        QVERIFY(opener);
        const QString address = QStringLiteral("11:22:33:44:55:66");
        // Nothing has been reported from this address, and the table is empty. The window must
        // open all the same, with both counts at 0.
        quorrel::AdvertiserDetailWindow* detail = opener->Open(address);
        QStringList detailTexts;
        for (auto* label : detail->findChildren<QLabel*>()) {
            // The address is data and reads the same in both languages; left in, it would fail the
            // Chinese check.
            if (label->text() != address)
                detailTexts << label->text();
        }
        auto* tree = detail->findChild<QTreeWidget*>(QStringLiteral("advertTree"));
        for (int c = 0; c < tree->columnCount(); ++c)
            detailTexts << tree->headerItem()->text(c);
        auto* chart = detail->findChild<QCustomPlot*>(QStringLiteral("rssiChart"));
        // The other axis is left out of the list because its label has no Chinese even in the
        // Chinese window; it is compared by itself below.
        detailTexts << chart->xAxis->label();
        detailTexts.removeAll(QString());
        // The chart is read again after this, so the detail window has to outlive the call to
        // close().
        detail->close();

        if (chinese) {
            // One Chinese character is enough for each text, so Latin abbreviations within a
            // Chinese caption are allowed.
            for (const QString& text : texts + dialogTexts + detailTexts)
                QVERIFY2(text.contains(kChinese), qPrintable(text));
            QCOMPARE(chart->yAxis->label(), QStringLiteral("RSSI (dBm)"));
            return;
        }
        for (const QString& text : texts + dialogTexts + detailTexts)
            QVERIFY2(!text.contains(kChinese), qPrintable(text));
        // An exact comparison, so a menu entry added, renamed or moved has to be changed here as
        // well.
        QCOMPARE(texts,
                 (QStringList{"Captures", "Open capture...", "Open capture at recorded pace...",
                              "Save session capture as...", "Stop replay"}));
        QVERIFY(dialogTexts.contains(QStringLiteral("Open capture")));
        QVERIFY(dialogTexts.contains(QStringLiteral("Save session capture")));
        QVERIFY(detailTexts.contains(QStringLiteral("Address:")));
        QVERIFY(detailTexts.contains(QStringLiteral("Report rate:")));
        QVERIFY(
            detailTexts.contains(QStringLiteral("0 since the window opened, 0 in the session")));
        QVERIFY(detailTexts.contains(QStringLiteral("Field")));
        QCOMPARE(chart->xAxis->label(), QStringLiteral("seconds from the first report charted"));
    }

    // Geometry, column widths, sort orders and the page come back after a restart; the
    // receive filter starts as designed.
    void settingsComeBackAfterARestart() {
        {
            // The inner block ends the first window and its table before the second pair is built,
            // as a restart would. Only what was saved can reach the second window.
            quorrel::SightingTable table;
            quorrel::testing::WindowUnderTest form(table, clock_);
            const quorrel::WindowWidgets w = quorrel::WidgetsOf(form);
            // Each value set here is meant to differ from the one a new window starts with,
            // otherwise the comparisons below would pass without anything being restored.
            form.setGeometry(40, 50, 900, 640);
            w.ListView1->setColumnWidth(7, 180);
            w.ListView2->setColumnWidth(1, 210);
            w.statsView->SetSortOrder(4, Qt::DescendingOrder);
            w.recordView->SetSortOrder(3, Qt::AscendingOrder);
            w.PageControl1->setCurrentIndex(1);
            // Changed on purpose although it is not to be kept: the second window must show -68
            // again, not -90.
            w.edtRSSI->setText(QStringLiteral("-90"));
            // Saving is an explicit call, made last so that it sees all the changes above.
            quorrel::SettingsStore::SaveWindow(form);
        }
        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest form(table, clock_);
        const quorrel::WindowWidgets w = quorrel::WidgetsOf(form);
        quorrel::SettingsStore::RestoreWindow(form);
        // The position is not compared, just the width and height.
        QCOMPARE(form.size(), QSize(900, 640));
        QCOMPARE(w.ListView1->columnWidth(7), 180);
        QCOMPARE(w.ListView2->columnWidth(1), 210);
        // This column was not touched in the first window. The other view's column 1 was set to
        // 210, so widths restored into the wrong view would show here.
        QCOMPARE(w.ListView1->columnWidth(1), 106);
        QCOMPARE(w.statsView->model().sortColumn(), 4);
        QCOMPARE(w.statsView->model().sortOrder(), Qt::DescendingOrder);
        // The header's arrow is checked besides the model, since rows sorted by column 4 under an
        // arrow on another column would mislead the user.
        QCOMPARE(w.ListView1->horizontalHeader()->sortIndicatorSection(), 4);
        QCOMPARE(w.recordView->model().sortColumn(), 3);
        QCOMPARE(w.PageControl1->currentIndex(), 1);
        QCOMPARE(w.edtRSSI->text(), QStringLiteral("-68"));

        // With no folder remembered so far, the home folder is the answer. This has to stand
        // before the next call.
        QCOMPARE(quorrel::SettingsStore::LastFolder(), QDir::homePath());
        // Takes a file's path and keeps its folder. No stats.xlsx is created in this test, so the
        // file need not exist.
        quorrel::SettingsStore::RememberFolderOf(config_.filePath(QStringLiteral("stats.xlsx")));
        QCOMPARE(quorrel::SettingsStore::LastFolder(), config_.path());

        QCOMPARE(quorrel::SettingsStore::LanguageOverride(), QString());
        quorrel::SettingsStore::SetLanguageOverride(QStringLiteral("en"));
        QCOMPARE(quorrel::SettingsStore::LanguageOverride(), QStringLiteral("en"));
        // An empty override takes the choice back, and the getter then answers as it did before
        // one was set.
        quorrel::SettingsStore::SetLanguageOverride({});
        QCOMPARE(quorrel::SettingsStore::LanguageOverride(), QString());
    }
};

// Creates the application object before the test object runs, which the windows and the translator
// calls need.
QTEST_MAIN(DailyUseTest)
#include "daily_use_test.moc"
