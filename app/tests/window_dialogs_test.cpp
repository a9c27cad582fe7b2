// SPDX-License-Identifier: GPL-3.0-or-later
// The window's file dialogs as a user meets them: where they open, which files they offer,
// the name they propose, and the extension a bare name gets. Each dialog is answered from
// a timer while it runs, as a user would answer it.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

#include "app/capture_controls.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/settings_store.h"
#include "app/tests/window_under_test.h"
#include "app/window_widgets.h"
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

}  // namespace

class WindowDialogsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir config_;
    FakeClock clock_;
    std::unique_ptr<quorrel::SightingTable> table_;
    std::unique_ptr<MainWindow> form_;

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
        QTest::mouseClick(W().btnexport, Qt::LeftButton);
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
             {std::pair{0, "quorrel-statistics"}, std::pair{1, "quorrel-records"}}) {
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
