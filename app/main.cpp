// Quorrel: watches BLE advertising through USB HID scanners.
#include "app/capture_controls.h"
#include "app/main_form.h"
#include "app/quorrel_application.h"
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

}  // namespace

int main(int argc, char** argv) {
    // The program's one sighting table: made empty before the application runs, kept until
    // the process ends, and handed to the window.
    quorrel::SightingTable SightingList;
    QuorrelApplication app(argc, argv);
    quorrel::DeviceOptions devices;
    QSettings settings(QStringLiteral("Quorrel"), QStringLiteral("quorrel"));
    quorrel::WindowHistory history = quorrel::ReadHistorySetting(settings);
    quorrel::PublishArguments publishing;
    const std::vector<std::string> args(argv, argv + argc);
    CaptureArguments captureArguments;
    for (int i = 1; i < argc; ++i) {
        bool bad = false;
        if (quorrel::ParseAdapterOption(argv[i], devices))
            continue;
        std::string error;
        size_t at = size_t(i);
        auto published = quorrel::TakePublishArgument(args, at, publishing, error);
        if (published == quorrel::PublishArgumentResult::kTaken) {
            i = int(at);
            continue;
        }
        if (published == quorrel::PublishArgumentResult::kError ||
            (!quorrel::ParseSimulateOption(argv[i], devices, bad) &&
             !quorrel::TakeHistoryArgument(argc, argv, i, history, bad) &&
             !TakeCaptureArgument(argc, argv, i, captureArguments, bad)) ||
            bad) {
            if (!error.empty())
                std::fprintf(stderr, "quorrel: %s\n", error.c_str());
            std::fprintf(
                stderr,
                "usage: quorrel [--simulate[=N]] [--adapter] [--store PATH | --no-store] "
                "[--mqtt URL [options]] [--replay FILE [--speed X|max]] [--no-capture]\n%s",
                quorrel::kPublishOptionsUsage);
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
    try {
        quorrel::SystemClock clock;
        TForm1 form(SightingList, clock, quorrel::MakeHidController(devices));
        if (devices.adapters)
            form.ListAdapters(devices.adapterBus);
        quorrel::AttachHistory(form, history);
        if (publishing.enabled)
            new quorrel::WindowPublishing(form, publishing.options);
        // The session is recorded unless the setting or the command line says not to.
        quorrel::CaptureOptions captures;
        captures.recordSession =
            !captureArguments.noCapture &&
            settings.value(QStringLiteral("captures/recordSessions"), true).toBool();
        auto* captureControls = new quorrel::CaptureControls(form, captures);
        form.show();
        if (!captureArguments.replay.empty()) {
            captureControls->StartReplay(QString::fromStdString(captureArguments.replay),
                                         captureArguments.speed);
        }
        return app.exec();
    } catch (...) {
        // A failure during start-up is shown like any other; the program then ends normally.
        quorrel::ShowException(quorrel::CurrentExceptionMessage());
        return 0;
    }
}
