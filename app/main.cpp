// SPDX-License-Identifier: GPL-3.0-or-later
// Quorrel: watches BLE advertising through USB HID scanners.
#include "app/capture_controls.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/interface_language.h"
#include "app/main_form.h"
#include "app/quorrel_application.h"
#include "app/settings_store.h"
#include "app/window_fleet.h"
#include "app/window_history.h"
#include "app/window_publishing.h"
#include "device/controller_factory.h"
#include "publish/publish_arguments.h"

#include <QSettings>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The capture options: a capture to replay at start-up, and whether to record the session.
struct CaptureArguments {
    std::string replay;
    double speed = 1;  // 0: as fast as possible
    bool speedGiven = false;
    bool noCapture = false;
};

bool ParseSpeed(const char* text, double& speed) {
    if (std::strcmp(text, "max") == 0) {
        speed = 0;
        return true;
    }
    char* end = nullptr;
    speed = std::strtod(text, &end);
    return *text && *end == '\0' && std::isfinite(speed) && speed > 0;
}

// Takes argv[i] (and its value) when it is a capture option; `bad` when its value is wrong.
bool TakeCaptureArgument(int argc, char** argv, int& i, CaptureArguments& captures, bool& bad) {
    if (std::strcmp(argv[i], "--no-capture") == 0) {
        captures.noCapture = true;
        return true;
    }
    bool replay = std::strcmp(argv[i], "--replay") == 0;
    bool speed = std::strcmp(argv[i], "--speed") == 0;
    if (!replay && !speed)
        return false;
    if (i + 1 >= argc) {
        bad = true;
        return true;
    }
    ++i;
    if (replay) {
        captures.replay = argv[i];
    } else {
        captures.speedGiven = true;
        bad = !ParseSpeed(argv[i], captures.speed);
    }
    return true;
}

// The options read here rather than by the window's command-line parser, for --help.
QString MoreOptionsHelp() {
    return QStringLiteral(
               "  --no-adapter    List no Bluetooth adapter of the computer (BlueZ); they are\n"
               "                  listed beside the scanners unless this or the setting\n"
               "                  [adapters] list=false says not to.\n"
               "  --replay <FILE> Replay a capture at start-up.\n"
               "  --speed <X|max> The replay's speed: X times real time, or as fast as "
               "possible.\n"
               "  --no-capture    Record no capture of this session.\n\n") +
           QString::fromUtf8(quorrel::kPublishOptionsUsage) +
           QString::fromUtf8(quorrel::kFleetOptionsUsage);
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is read before the application object, which needs a display, so
    // that --help, --version and a wrong option need none.
    const quorrel::WindowCommandLine options =
        quorrel::ParseWindowCommandLine(quorrel::ArgumentsOf(argc, argv), MoreOptionsHelp());
    if (options.exitNow) {
        std::fputs(options.output.toLocal8Bit().constData(),
                   options.outputIsError ? stderr : stdout);
        return options.exitCode;
    }
    quorrel::DeviceOptions devices = options.devices;
    quorrel::PublishArguments publishing;
    quorrel::FleetArguments fleet;
    std::vector<std::string> args{argv[0]};
    for (const QString& argument : options.otherArguments)
        args.push_back(argument.toLocal8Bit().toStdString());
    std::vector<char*> others;
    for (std::string& arg : args)
        others.push_back(arg.data());
    const int otherCount = static_cast<int>(others.size());
    CaptureArguments captureArguments;
    // The computer's own adapters are listed unless asked not to: most computers have one
    // and no scanner. --adapter is still taken, for scripts written when it was needed.
    bool listAdapters = true;
    for (int i = 1; i < otherCount; ++i) {
        bool bad = false;
        if (std::strcmp(others[i], "--no-adapter") == 0) {
            listAdapters = false;
            continue;
        }
        if (quorrel::ParseAdapterOption(others[i], devices))
            continue;
        std::string error;
        size_t at = size_t(i);
        auto published = quorrel::TakePublishArgument(args, at, publishing, error);
        if (published == quorrel::PublishArgumentResult::kNotMine)
            published = quorrel::TakeFleetArgument(args, at, fleet, error);
        if (published == quorrel::PublishArgumentResult::kTaken) {
            i = int(at);
            continue;
        }
        if (published == quorrel::PublishArgumentResult::kError ||
            !TakeCaptureArgument(otherCount, others.data(), i, captureArguments, bad) || bad) {
            if (!error.empty())
                std::fprintf(stderr, "quorrel: %s\n", error.c_str());
            else
                std::fprintf(stderr, "quorrel: unknown or incomplete option '%s'\n", others[i]);
            std::fputs("'quorrel --help' lists the options.\n", stderr);
            return 2;
        }
    }
    if (captureArguments.speedGiven && captureArguments.replay.empty()) {
        std::fprintf(stderr, "quorrel: --speed needs --replay FILE\n");
        return 2;
    }
    if (std::string problem = quorrel::FinishPublishArguments(publishing); !problem.empty()) {
        std::fprintf(stderr, "quorrel: %s\n", problem.c_str());
        return 2;
    }
    if (std::string problem = quorrel::FinishFleetArguments(fleet, publishing); !problem.empty()) {
        std::fprintf(stderr, "quorrel: %s\n", problem.c_str());
        return 2;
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
    if (listAdapters && settings.value(QStringLiteral("adapters/list"), true).toBool())
        devices.adapters = true;
    quorrel::WindowHistory history = quorrel::ReadHistorySetting(settings);
    if (options.noStore) {
        history.on = false;
    } else if (!options.storePath.isEmpty()) {
        history.on = true;
        history.path = options.storePath;
    }
    try {
        quorrel::SystemClock clock;
        TForm1 form(SightingList, clock, quorrel::MakeHidController(devices));
        if (devices.adapters)
            form.ListAdapters(devices.adapterBus);
        quorrel::AttachHistory(form, history);
        if (publishing.enabled)
            new quorrel::WindowPublishing(form, publishing.options);
        if (fleet.enabled)
            new quorrel::WindowFleet(form, fleet);
        // The session is recorded unless the setting or the command line says not to.
        quorrel::CaptureOptions captures;
        captures.recordSession =
            !captureArguments.noCapture &&
            settings.value(QStringLiteral("captures/recordSessions"), true).toBool();
        auto* captureControls = new quorrel::CaptureControls(form, captures);
        quorrel::SettingsStore::RestoreWindow(form);
        form.show();
        if (!captureArguments.replay.empty()) {
            captureControls->StartReplay(QString::fromStdString(captureArguments.replay),
                                         captureArguments.speed);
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
