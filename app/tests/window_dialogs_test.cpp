// SPDX-License-Identifier: GPL-3.0-or-later
// The window's file dialogs as a user meets them: where they open, which files they offer,
// the name they propose, and the extension a bare name gets. Each dialog is answered from
// a timer while it runs, as a user would answer it.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>
#include <optional>

#include "app/capture_controls.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/rooms_page.h"
#include "app/search_field.h"
#include "app/sensor_page.h"
#include "app/settings_store.h"
#include "app/tests/live_scanner.h"
#include "app/tests/window_under_test.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "decode/wall_clock.h"
#include "rooms/room_choice.h"
#include "sightings/testing/manual_clock.h"

namespace {

using FakeClock = quorrel::ManualClock;

// What a save dialog showed when it opened.
struct SeenDialog {
    QString directory;
    QString proposedName;
    QString defaultSuffix;
    QStringList nameFilters;
    QString title;
};

// Answers the next file dialog: notes what it shows, then selects `name` and accepts; an
// empty name accepts what the dialog proposes, none rejects it. A message box that follows
// is noted and closed. It looks for them while the dialog's and the box's own event loops
// run.
class DialogAnswer {
public:
    explicit DialogAnswer(const std::optional<QString>& name) : name_(name) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(5);
    }
    SeenDialog seen;
    bool answered = false;
    QString message;

private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            message = box->text();
            box->accept();
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || answered)
            return;
        seen.directory = dialog->directory().absolutePath();
        const QStringList selected = dialog->selectedFiles();
        seen.proposedName = selected.isEmpty() ? QString() : QFileInfo(selected[0]).fileName();
        seen.defaultSuffix = dialog->defaultSuffix();
        seen.nameFilters = dialog->nameFilters();
        seen.title = dialog->windowTitle();
        answered = true;
        if (!name_) {
            dialog->reject();
            return;
        }
        // Typed, as a user types it: selecting a file in /proc would take the dialog there,
        // where it blocks on /proc/kmsg.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name_->isEmpty() && edit)
            edit->setText(*name_);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }

    std::optional<QString> name_;
    QTimer timer_;
};

// What a spreadsheet reader finds in a workbook, as the export's tests read it back:
// "cell.A1" to its text, "width.A" to the stored width, and so on.
QMap<QString, QString> ReadWorkbook(const QString& file) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QString::fromUtf8(QUORREL_READ_XLSX_SCRIPT), file});
    QMap<QString, QString> values;
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        qWarning("cannot read %s: %s", qPrintable(file), reader.readAllStandardError().data());
        return values;
    }
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values[line.left(equals)] = line.mid(equals + 1);
    }
    return values;
}

// The width a workbook stores for a column `characters` wide: whole pixels of the default
// font's 7-pixel digit, plus 5 pixels of padding, in 1/256 steps.
double StoredWidth(double characters) {
    const double pixels = std::trunc(characters * 7 + 0.5) + 5;
    return std::trunc(pixels / 7 * 256) / 256;
}

QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
std::vector<uint8_t> Bytes(const QByteArray& bytes) {
    return {bytes.begin(), bytes.end()};
}

}  // namespace

class WindowDialogsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir config_;
    FakeClock clock_;
    std::unique_ptr<quorrel::SightingTable> table_;
    std::unique_ptr<MainWindow> form_;
    quorrel::testing::LiveScanner scanner_;

    // The window's controls, found by their designed names.
    quorrel::WindowWidgets W() const { return quorrel::WidgetsOf(*form_); }

    // Exports the current page through the dialog, answered with `name`; an export that
    // fails with an exception is shown like any other error (here: dropped).
    SeenDialog Export(const std::optional<QString>& name, QString* message = nullptr) {
        DialogAnswer answer(name);
        try {
            form_->ExportShownView();
        } catch (const std::exception&) {
        }
        if (message)
            *message = answer.message;
        return answer.seen;
    }
    // The window again, fed by a scanner that sends what the test hands it, with the sensors
    // of a thermometer, a Govee hygrometer and a plain advertiser shown.
    void OpenWithSensors() {
        form_.reset();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    scanner_.MakeController());
        form_->show();
        QVERIFY(scanner_.WaitUntilListed(*form_));
        using Address = std::array<uint8_t, 6>;
        const std::pair<Address, QByteArray> adverts[] = {
            // ATC1441 firmware: 21.5 °C, 41 %, battery 90 %, 2.956 V.
            {{0xA4, 0xC1, 0x38, 0x11, 0x22, 0x33},
             Hex("020106 10161a18 a4c138112233 00d7295a0b8c12")},
            // Govee H5075: 21.7 °C, 50.2 %, battery 100 %.
            {{0xE3, 0x60, 0x59, 0x12, 0x34, 0x56},
             Hex("020106 0d0947564835303735 5f31323334 09ff88ec0003519e6400")},
            {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, Hex("020106 0509 41424344")},
        };
        for (const auto& [address, advert] : adverts) {
            clock_.nowMs += 10;
            QVERIFY(scanner_.Send(*form_, quorrel::BuildScanReport(address, -60, Bytes(advert))));
        }
        QTRY_COMPARE(W().sensorPage->view()->model()->rowCount(), 2);
    }
    static void SetRememberedFolder(const QString& folder) {
        QSettings(QStringLiteral("Quorrel"), QStringLiteral("quorrel"))
            .setValue(QStringLiteral("lastFolder"), folder);
    }

private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    void init() {
        SetRememberedFolder(QString());
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_);
    }
    void cleanup() {
        form_.reset();
        table_.reset();
    }

    // An export into a kernel folder fails with a message, and the folder is not offered
    // again: the next dialog opens where the last export succeeded.
    void aFailedExportLeavesTheFolderAlone() {
        QTemporaryDir dir;
        const SeenDialog first = Export(dir.filePath(QStringLiteral("good")));
        QCOMPARE(first.directory, QDir::homePath());
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("good.xlsx"))));

        QString message;
        Export(QStringLiteral("/proc/x.xlsx"), &message);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/x.xlsx")));
        QCOMPARE(quorrel::SettingsStore::LastFolder(), dir.path());
        QCOMPARE(Export(std::nullopt).directory, dir.path());
    }

    // The error box of a failed save, reached through the export button as a person reaches
    // it, speaks the window's language: the file is data, the sentence and the system's reason
    // are words.
    void aFailedSaveIsToldInTheWindowsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Chinese") << "zh"
                                 << QString::fromUtf8("无法保存“/proc/x.xlsx”：没有那个文件或目录");
        QTest::newRow("English") << "en"
                                 << "Cannot save \"/proc/x.xlsx\": No such file or directory";
    }
    void aFailedSaveIsToldInTheWindowsLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QVERIFY(quorrel::InstallInterfaceLanguage(*QCoreApplication::instance(), language));
        DialogAnswer answer(QStringLiteral("/proc/x.xlsx"));
        // The button's handler from the event loop, so that the failure reaches the
        // application's display of errors as a press's does (a synthetic mouse event, and the
        // button's own guard, would be left behind by the failure passing through Qt).
        QMetaObject::invokeMethod(form_.get(), "ExportShownView", Qt::QueuedConnection);
        QTRY_VERIFY(!answer.message.isEmpty());
        quorrel::RemoveInterfaceLanguage(*QCoreApplication::instance());
        QCOMPARE(answer.message, expected);
    }

    // A folder remembered by an earlier version, or one that has gone since, is not where
    // the dialog opens: a dialog looking into /proc blocks on /proc/kmsg for good.
    void theDialogNeverOpensInAKernelOrMissingFolder() {
        QTemporaryDir gone;
        const QString missing = gone.filePath(QStringLiteral("gone"));
        for (const QString& folder :
             {QStringLiteral("/proc"), QStringLiteral("/proc/self"), QStringLiteral("/sys"),
              QStringLiteral("/dev"), QStringLiteral("/dev/fd"), missing}) {
            SetRememberedFolder(folder);
            QCOMPARE(quorrel::SettingsStore::LastFolder(), QDir::homePath());
        }
        QCOMPARE(Export(std::nullopt).directory, QDir::homePath());
        QVERIFY(!quorrel::SettingsStore::IsOrdinaryFolder(QStringLiteral("/dev/shm")));
        QVERIFY(quorrel::SettingsStore::IsOrdinaryFolder(gone.path()));
    }

    // The export offers workbooks and proposes a name for the page shown.
    void theExportDialogProposesAWorkbookNamedForThePage() {
        const QRegularExpression stamp(QStringLiteral("-\\d{8}-\\d{6}\\.xlsx$"));
        for (auto [page, prefix] :
             {std::pair{0, "quorrel-statistics"}, std::pair{1, "quorrel-records"},
              std::pair{3, "quorrel-sensors"}}) {
            W().PageControl1->setCurrentIndex(page);
            const SeenDialog seen = Export(std::nullopt);
            QVERIFY2(seen.proposedName.startsWith(QLatin1String(prefix)) &&
                         stamp.match(seen.proposedName).hasMatch(),
                     qPrintable(seen.proposedName));
            QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("Excel 工作簿 (*.xlsx)")});
            QCOMPARE(seen.defaultSuffix, QStringLiteral("xlsx"));
        }
        // The proposed name, accepted as it is, is written.
        QTemporaryDir dir;
        SetRememberedFolder(dir.path());
        W().PageControl1->setCurrentIndex(0);
        Export(QString());
        const QStringList written = QDir(dir.path()).entryList({QStringLiteral("*.xlsx")});
        QCOMPARE(written.size(), 1);
        QVERIFY(written[0].startsWith(QStringLiteral("quorrel-statistics-")));
    }

    // In a large window a column of each view is wider than a sheet's widest column (663
    // pixels); every view still exports, the widest column at the sheet's limit. The Sensors
    // tab exports its table as shown: searched, with its header, its font and its widths.
    static int WidestColumn(const QTableView& view) {
        int widest = 0;
        for (int c = 1; c < view.model()->columnCount(); ++c) {
            if (view.columnWidth(c) > view.columnWidth(widest))
                widest = c;
        }
        return widest;
    }

    void aLargeWindowExportsEveryViewTheSensorsAsShown() {
        OpenWithSensors();
        form_->resize(2400, 1000);
        QTRY_VERIFY(W().ListView1->viewport()->width() > 2000);
        QTemporaryDir dir;
        const struct {
            QWidget* page;
            QTableView* view;
            const char* name;
        } views[] = {
            {W().TabSheet1, W().ListView1, "stats"},
            {W().TabSheet2, W().ListView2, "records"},
            {W().sensorPage->page(), W().sensorPage->view(), "sensors"},
        };
        // Only the thermometer: the search applies, typed just before the export.
        W().edtSearch->setText(QStringLiteral("a4:c1"));
        for (const auto& view : views) {
            W().PageControl1->setCurrentWidget(view.page);
            QVERIFY2(view.view->columnWidth(WidestColumn(*view.view)) > 663, view.name);
            QString message;
            Export(dir.filePath(QString::fromLatin1(view.name)), &message);
            QCOMPARE(message, QString());
            QVERIFY2(QFileInfo(dir.filePath(view.name + QStringLiteral(".xlsx"))).size() > 0,
                     view.name);
        }

        const QMap<QString, QString> sheet = ReadWorkbook(dir.filePath("sensors.xlsx"));
        const QTableView& table = *W().sensorPage->view();
        const QString letters = QStringLiteral("ABCDEF");
        QCOMPARE(table.model()->columnCount(), letters.size());
        for (int c = 0; c < letters.size(); ++c) {
            const QString letter = letters.at(c);
            QCOMPARE(sheet.value("cell." + letter + "1"),
                     table.model()->headerData(c, Qt::Horizontal).toString());
            QCOMPARE(sheet.value("fill." + letter + "1"), QStringLiteral("solid:FFC0C0C0"));
            QCOMPARE(sheet.value("cell." + letter + "2"),
                     table.model()->index(0, c).data().toString());
        }
        QCOMPARE(sheet.value("cell.A2"), QStringLiteral("A4:C1:38:11:22:33"));
        QVERIFY(!sheet.contains("cell.A3"));  // the Govee is searched away
        QCOMPARE(sheet.value("width.A").toDouble(), StoredWidth(table.columnWidth(0) / 2.6));
        const QString widest = letters.at(WidestColumn(table));
        QCOMPARE(sheet.value("width." + widest).toDouble(), StoredWidth(255));
        QCOMPARE(sheet.value("font.A2"), table.font().family() + ":" +
                                             QString::number(QFontInfo(table.font()).pointSize()) +
                                             ":0:0");
        QCOMPARE(ReadWorkbook(dir.filePath("stats.xlsx")).value("width.I").toDouble(),
                 StoredWidth(255));
    }

    // The fleet console's Rooms tab exports its rows in the order shown, under its own name;
    // the receive filter page still exports nothing.
    void theRoomsTabExportsItsTableUnderItsName() {
        auto rooms = std::make_shared<quorrel::RoomTracker>();
        const int64_t now = quorrel::NowUs();
        for (const char* gateway : {"kitchen", "hall"}) {
            rooms->Take("AA:00:00:00:00:0B", gateway, -60, now);
            rooms->Take("AA:00:00:00:00:0A", gateway, -70, now);
        }
        auto* page =
            new quorrel::RoomsPage(W().PageControl1, rooms, form_->session().table(), form_.get());
        page->Refresh();
        W().PageControl1->setCurrentWidget(page->page());
        page->view()->sortByColumn(0, Qt::DescendingOrder);
        QTemporaryDir dir;
        SetRememberedFolder(dir.path());
        QString message;
        const SeenDialog seen = Export(QString(), &message);
        QVERIFY2(QRegularExpression(QStringLiteral("^quorrel-rooms-\\d{8}-\\d{6}\\.xlsx$"))
                     .match(seen.proposedName)
                     .hasMatch(),
                 qPrintable(seen.proposedName));
        QCOMPARE(message, QString());
        const QMap<QString, QString> sheet = ReadWorkbook(dir.filePath(seen.proposedName));
        QCOMPARE(sheet.value("cell.A1"), QStringLiteral("MAC"));
        QCOMPARE(sheet.value("cell.A2"), QStringLiteral("AA:00:00:00:00:0B"));
        QCOMPARE(sheet.value("cell.A3"), QStringLiteral("AA:00:00:00:00:0A"));
        QCOMPARE(sheet.value("cell.D3"), page->view()->model()->index(1, 3).data().toString());

        W().PageControl1->setCurrentIndex(2);
        Export(dir.filePath(QStringLiteral("filter")), &message);
        QCOMPARE(message, QStringLiteral("请选择要导出的视图"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{seen.proposedName});
    }

    // Opening a capture starts in the capture folder, recorded into or not; before anything
    // made that folder, at home.
    void openingACaptureStartsInTheCaptureFolder() {
        QTemporaryDir captures;
        const QString missing = captures.filePath(QStringLiteral("not-yet"));
        const struct {
            bool record;
            QString folder;
            QString start;
        } cases[] = {
            {true, captures.path(), captures.path()},
            {false, captures.path(), captures.path()},
            {false, missing, QDir::homePath()},
        };
        for (const auto& c : cases) {
            quorrel::CaptureOptions options;
            options.recordSession = c.record;
            options.folder = c.folder;
            new quorrel::CaptureControls(*form_, options);
            DialogAnswer answer(std::nullopt);
            form_->findChild<QAction*>(QStringLiteral("openCapture"))->trigger();
            QVERIFY(answer.answered);
            QCOMPARE(answer.seen.directory, c.start);
            // A window of its own for each case: each has one captures button.
            cleanup();
            init();
        }
    }

    // "Save session capture as" with a bare name writes NAME.pcapng.
    void theSessionCaptureGetsItsExtension() {
        QTemporaryDir captures, target;
        quorrel::CaptureOptions options;
        options.folder = captures.path();
        new quorrel::CaptureControls(*form_, options);
        auto* save = form_->findChild<QAction*>(QStringLiteral("saveSessionCapture"));
        QVERIFY(save->isEnabled());
        DialogAnswer answer(target.filePath(QStringLiteral("saved_session")));
        save->trigger();
        QVERIFY(answer.answered);
        QCOMPARE(answer.seen.defaultSuffix, QStringLiteral("pcapng"));
        QCOMPARE(answer.seen.nameFilters,
                 QStringList{QStringLiteral("pcapng 捕获文件 (*.pcapng)")});
        QCOMPARE(answer.seen.title, QStringLiteral("保存本次会话的捕获"));
        QVERIFY(QFileInfo(target.filePath(QStringLiteral("saved_session.pcapng"))).isFile());
        QVERIFY(!QFileInfo::exists(target.filePath(QStringLiteral("saved_session"))));
    }
};

int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    WindowDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_dialogs_test.moc"
