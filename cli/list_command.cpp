// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli list: the scanners plugged in, as the window's device list shows them.
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/headless_scanners.h"
#include "cli/usage_error.h"

namespace quorrel {

namespace {

const char* const kUsage =
    "Usage: quorrel-cli list [--simulate[=N]]\n"
    "Prints one line per scanner found, as the window's device list shows it, then the\n"
    "identity line of the first one. Prints nothing when no scanner is plugged in.\n"
    "  --simulate[=N]   list N simulated scanners (default 1) instead of the real ones\n";

int UsageError(const std::string& message) {
    return ReportUsageError(stderr, "quorrel-cli list", message);
}

}  // namespace

int RunListCommand(const std::vector<std::string>& args) {
    DeviceOptions devices;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        bool bad = false;
        if (ParseSimulateOption(arg, devices, bad)) {
            if (bad)
                return UsageError("bad count in " + arg);
            continue;
        }
        return UsageError("unknown argument " + arg);
    }

    int argc = 1;
    char name[] = "quorrel-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    std::vector<std::string> identity;
    HeadlessScanners scanners(devices, [&](const std::string& line) {
        if (line == kScannerAccessHint)
            std::fprintf(stderr, "%s\n", line.c_str());
        else if (line.rfind("VID=", 0) == 0)
            identity.push_back(line);
    });
    // The list is built by the first device change, which comes once the loop runs.
    QObject::connect(&scanners.controller(), &HidController::OnDeviceChange, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    app.exec();

    const DeviceListBox& list = scanners.listBox();
    for (int i = 0; i < list.Count(); ++i)
        std::printf("%s\n", list.ItemText(i).c_str());
    for (const std::string& line : identity)
        std::printf("%s\n", line.c_str());
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "quorrel-cli list: error writing the output\n");
        return 1;
    }
    return 0;
}

}  // namespace quorrel
