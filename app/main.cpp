// Quorrel: watches BLE advertising through USB HID scanners.
#include <QSettings>
#include <cstdio>

#include "app/command_line.h"
#include "app/interface_language.h"
#include "app/main_form.h"
#include "app/quorrel_application.h"
#include "app/settings_store.h"
#include "app/window_history.h"
#include "device/controller_factory.h"

int main(int argc, char** argv) {
    // The command line is read before the application object, which needs a display.
    const quorrel::WindowCommandLine options =
        quorrel::ParseWindowCommandLine(quorrel::ArgumentsOf(argc, argv));
    if (options.exitNow) {
        std::fputs(options.output.toLocal8Bit().constData(),
                   options.outputIsError ? stderr : stdout);
        return options.exitCode;
    }
    // The program's one sighting table: made empty before the application runs, kept until
    // the process ends, and handed to the window.
    quorrel::SightingTable SightingList;
    QuorrelApplication app(argc, argv);
    // A language given on the command line is remembered; "system" forgets it again.
    QString language = options.language;
    if (!language.isEmpty())
        quorrel::SettingsStore::SetLanguageOverride(language == QLatin1String("system") ? QString()
                                                                                        : language);
    else
        language = quorrel::SettingsStore::LanguageOverride();
    quorrel::InstallInterfaceLanguage(
        app, quorrel::ChooseInterfaceLanguage(language, QLocale::system()));
    // The history follows the settings unless the command line chose.
    QSettings settings(QStringLiteral("Quorrel"), QStringLiteral("quorrel"));
    quorrel::WindowHistory history = quorrel::ReadHistorySetting(settings);
    if (options.noStore) {
        history.on = false;
    } else if (!options.storePath.isEmpty()) {
        history.on = true;
        history.path = options.storePath;
    }
    try {
        quorrel::SystemClock clock;
        TForm1 form(SightingList, clock, quorrel::MakeHidController(options.devices));
        quorrel::AttachHistory(form, history);
        quorrel::SettingsStore::RestoreWindow(form);
        form.show();
        const int status = app.exec();
        quorrel::SettingsStore::SaveWindow(form);
        return status;
    } catch (...) {
        // A failure during start-up is shown like any other; the program then ends normally.
        quorrel::ShowException(quorrel::CurrentExceptionMessage());
        return 0;
    }
}
