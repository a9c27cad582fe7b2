// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli list: the scanners plugged in, and with --adapter the computer's Bluetooth
// adapters after them, as the window's device list shows them.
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
    "Usage: quorrel-cli list [--simulate[=N]] [--adapter] [--paths]\n"
    "Prints one line per scanner found, as the window's device list shows it, then the\n"
    "identity line of the first one. Prints nothing when no scanner is plugged in.\n"
    "  --simulate[=N]   list N simulated scanners (default 1) instead of the real ones\n"
    "  --adapter        also list the computer's Bluetooth adapters (through BlueZ) after\n"
    "                   the scanners; a line on standard error says why none can be used\n"
    "  --paths          follow each scanner's line with a tab and its device path, the PATH\n"
    "                   that 'quorrel-cli command --device PATH' takes\n";

int UsageError(const std::string& message) {
    return ReportUsageError(stderr, "quorrel-cli list", message);
}

bool IsAdapterIdentity(const std::string& line) {
    return line.rfind("BlueZ ", 0) == 0 && line.find(" Address=") != std::string::npos;
}

// What the log says while listing: the connection lines are the list itself, the identity
// lines are printed after it, and everything else (no access, no BlueZ) is a problem the
// user must see.
struct ListLog {
    std::vector<std::string> scannerIdentity;
    std::vector<std::string> adapterIdentity;

    void Take(const std::string& line) {
        if (line.rfind("检测到", 0) == 0)
            return;
        if (line.rfind("VID=", 0) == 0)
            scannerIdentity.push_back(line);
        else if (IsAdapterIdentity(line))
            adapterIdentity.push_back(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    }
};

// Each entry; a scanner's with its device path when asked.
void PrintEntries(HeadlessScanners& scanners, bool paths) {
    const DeviceListBox& list = scanners.listBox();
    DeviceListBox& scannerPart = scanners.scannerListBox();
    for (int i = 0; i < list.Count(); ++i) {
        std::string line = list.ItemText(i);
        HidDevice* device = i < scannerPart.Count() ? scanners.scanners().DeviceOf(i) : nullptr;
        if (paths && device)
            line += "\t" + device->Path();
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace

int RunListCommand(const std::vector<std::string>& args) {
    DeviceOptions devices;
    bool paths = false;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (ParseAdapterOption(arg, devices))
            continue;
        if (arg == "--paths") {
            paths = true;
            continue;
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
    ListLog log;
    HeadlessScanners scanners(devices, [&](const std::string& line) { log.Take(line); });
    // The scanners are listed by the first device change, which comes once the loop runs;
    // the adapters once BlueZ has answered for each of them. The list is done when both are.
    bool scannersListed = false;
    bool adaptersListed = scanners.adapters() == nullptr;
    auto quitWhenListed = [&] {
        if (scannersListed && adaptersListed)
            QCoreApplication::quit();
    };
    QObject::connect(
        &scanners.controller(), &HidController::OnDeviceChange, &app,
        [&] {
            scannersListed = true;
            quitWhenListed();
        },
        Qt::QueuedConnection);
    if (AdapterList* adapters = scanners.adapters()) {
        adapters->WhenListed([&] {
            adaptersListed = true;
            quitWhenListed();
        });
    }
    app.exec();

    PrintEntries(scanners, paths);
    // The window shows the first scanner selected; only without one, the first adapter.
    const std::vector<std::string>& identity =
        scanners.scannerListBox().Count() > 0 ? log.scannerIdentity : log.adapterIdentity;
    for (const std::string& line : identity)
        std::printf("%s\n", line.c_str());
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "quorrel-cli list: error writing the output\n");
        return 1;
    }
    return 0;
}

}  // namespace quorrel
