// SPDX-License-Identifier: GPL-3.0-or-later
// Quorrel: watches BLE advertising through USB HID scanners.
#include "app/capture_controls.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/settings_store.h"
#include "app/window_alerts.h"
#include "app/window_assembly.h"
#include "app/window_history.h"
#include "app/window_keeping.h"
#include "app/window_pipeline.h"
#include "device/controller_factory.h"

#include <QSettings>
#include <cstdio>

int main(int argc, char** argv) {
    // The command line is read before the application object, which needs a display, so
    // that --help, --version and a wrong option need none.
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
    quorrel::DisplayCheck displayCheck;
    QuorrelApplication app(argc, argv);
    displayCheck.Done();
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
    quorrel::PipelineOptions pipelineOptions = options.pipeline;
    // The computer's own adapters are listed unless asked not to: most computers have one
    // and no scanner. --adapter is still taken, for scripts written when it was needed.
    if (!options.noAdapter && settings.value(QStringLiteral("adapters/list"), true).toBool())
        pipelineOptions.devices.adapters = true;
    // What the window keeps: the settings choose, --forget-after wins.
    QStringList keepingProblems;
    quorrel::ApplyKeeping(quorrel::ReadKeepingSettings(settings, keepingProblems),
                          options.forgetAfterGiven, pipelineOptions);
    quorrel::WindowHistory history = quorrel::ReadHistorySetting(settings);
    if (options.noStore) {
        history.on = false;
    } else if (!options.storePath.isEmpty()) {
        history.on = true;
        history.path = options.storePath;
    }
    try {
        // The pipeline is built first, as quorrel-cli scan builds its own, and outlives the
        // window, which stops the scanners when it goes.
        quorrel::SystemClock clock;
        quorrel::Pipeline pipeline(clock, SightingList);
        quorrel::PrepareWindowPipeline(pipeline,
                                       quorrel::MakeHidController(pipelineOptions.devices));
        MainWindow form(pipeline);
        for (const QString& problem : keepingProblems)
            form.LogText(problem);
        // The keys of encrypted sensors are loaded once, and what is wrong with them said once,
        // in the log; the pipeline reads every report's sensor with them.
        pipelineOptions.sensorKeys = quorrel::WindowSensorKeys(form);
        // The known devices likewise; their alerts go to the log and the desktop.
        pipelineOptions.knownDevices = quorrel::WindowKnownDevices(form);
        pipelineOptions.alerts = true;
        // The session is recorded unless the setting or the command line says not to.
        quorrel::CaptureOptions captures;
        captures.recordSession =
            !options.noCapture &&
            settings.value(QStringLiteral("captures/recordSessions"), true).toBool();
        quorrel::CaptureControls* captureControls =
            quorrel::AssembleWindow(form, pipelineOptions, history, captures);
        quorrel::SettingsStore::RestoreWindow(form);
        form.show();
        if (!pipelineOptions.replayPath.empty()) {
            captureControls->StartReplay(QString::fromStdString(pipelineOptions.replayPath),
                                         pipelineOptions.replaySpeed);
        }
        const int status = app.exec();
        quorrel::SettingsStore::SaveWindow(form);
        return status;
    } catch (...) {
        // A failure during start-up is shown like any other; the program then ends normally.
        quorrel::ShowException(quorrel::CurrentExceptionMessage());
        return 0;
    }
}
