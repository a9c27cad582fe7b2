// Quorrel: watches BLE advertising through USB HID scanners.
#include <QSettings>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/capture_controls.h"
#include "app/main_form.h"
#include "app/quorrel_application.h"
#include "device/controller_factory.h"

namespace {

const char kUsage[] =
    "usage: quorrel [--simulate[=N]] [--replay FILE [--speed X|max]] [--no-capture]\n"
    "  --replay FILE   replay a capture into the window (at the recorded pace, or X times\n"
    "                  it, or as fast as possible with --speed max)\n"
    "  --no-capture    do not record this session to the capture folder\n";

struct CommandLine {
    quorrel::DeviceOptions devices;
    std::string replay;
    double speed = 1;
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

bool ParseCommandLine(int argc, char** argv, CommandLine& line) {
    bool speedGiven = false;
    for (int i = 1; i < argc; ++i) {
        bool bad = false;
        if (std::strcmp(argv[i], "--replay") == 0 && i + 1 < argc) {
            line.replay = argv[++i];
        } else if (std::strcmp(argv[i], "--speed") == 0 && i + 1 < argc) {
            if (!ParseSpeed(argv[++i], line.speed))
                return false;
            speedGiven = true;
        } else if (std::strcmp(argv[i], "--no-capture") == 0) {
            line.noCapture = true;
        } else if (!quorrel::ParseSimulateOption(argv[i], line.devices, bad) || bad) {
            return false;
        }
    }
    return !speedGiven || !line.replay.empty();
}

}  // namespace

int main(int argc, char** argv) {
    // The program's one sighting table: made empty before the application runs, kept until
    // the process ends, and handed to the window.
    quorrel::SightingTable SightingList;
    QuorrelApplication app(argc, argv);
    CommandLine line;
    if (!ParseCommandLine(argc, argv, line)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        quorrel::SystemClock clock;
        TForm1 form(SightingList, clock, quorrel::MakeHidController(line.devices));
        // The session is recorded unless the setting or the command line says not to.
        quorrel::CaptureOptions captures;
        QSettings settings(QStringLiteral("Quorrel"), QStringLiteral("Quorrel"));
        captures.recordSession =
            !line.noCapture &&
            settings.value(QStringLiteral("captures/recordSessions"), true).toBool();
        auto* controls = new quorrel::CaptureControls(form, captures);
        form.show();
        if (!line.replay.empty())
            controls->StartReplay(QString::fromStdString(line.replay), line.speed);
        return app.exec();
    } catch (...) {
        // A failure during start-up is shown like any other; the program then ends normally.
        quorrel::ShowException(quorrel::CurrentExceptionMessage());
        return 0;
    }
}
