// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli command: writes one of the scanner's counter commands, as the window's hidden
// collect-count button and its menu would, and prints the reply as the window's log shows it.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/headless_scanners.h"
#include "cli/usage_error.h"
#include "decode/decoded_report.h"
#include "sightings/qt/system_regional_settings.h"
#include "sightings/sightings_session.h"

namespace quorrel {

namespace {

const char* const kUsage =
    "Usage: quorrel-cli command read|clear|collect [--device PATH | --simulate]\n"
    "Writes one of the scanner's counter commands to the first scanner found, waits up to\n"
    "2 seconds for its reply and prints the lines the window's log shows for the reply: the\n"
    "hex dump, the time read with the firmware version, and the count.\n"
    "  read            read the count and the version (the menu item 读取)\n"
    "  clear           set the count to 0 (the menu item 清0), then read it back: the\n"
    "                  scanner does not answer the reset itself\n"
    "  collect         the collect-count button's own command (采集数量), which reads as\n"
    "                  read does\n"
    "  --device PATH   the scanner at the device path PATH (see 'quorrel-cli list --paths')\n"
    "  --simulate      a simulated scanner instead of the real ones\n"
    "Exit status: 0 when the reply was printed; 1 when there is no scanner, it cannot be\n"
    "opened, or it did not reply within 2 seconds; 2 on wrong usage.\n";

const char* const kProgram = "quorrel-cli command";
constexpr int kReplyWaitMs = 2000;

enum class Command { kRead, kClear, kCollect };

int UsageError(const std::string& message) {
    return ReportUsageError(stderr, kProgram, message);
}

std::optional<Command> ParseCommand(const std::string& word) {
    if (word == "read")
        return Command::kRead;
    if (word == "clear")
        return Command::kClear;
    if (word == "collect")
        return Command::kCollect;
    return std::nullopt;
}

// The log of the reply, collected instead of shown: the session decodes the reply for the
// window and for this command alike, and writes its lines here.
class ReplyLog : public Frontend {
public:
    bool StopReceiving() override { return false; }
    bool ShowPackets() override { return false; }
    const FilterTexts& ReadFilterTexts() override { return filter_; }
    void LogText(const std::string& text) override { lines.push_back(text); }
    void RaiseSightingAlarm() override {}

    std::vector<std::string> lines;

private:
    FilterTexts filter_;
};

// One run of the command: list the scanners, pick one, write, wait for the reply.
class CommandRun {
public:
    CommandRun(Command command, const DeviceOptions& devices, std::string path)
        : command_(command),
          path_(std::move(path)),
          session_(log_, clock_),
          scanners_(devices, [](const std::string&) {}) {
        session_.SetRegional(SystemRegionalSettings());
        scanners_.OnReport([this](HidDevice& HidDev, int64_t arrivalUs, uint8_t,
                                  const uint8_t* Data,
                                  uint16_t Size) { TakeReport(HidDev, arrivalUs, Data, Size); });
        // The scanners are listed by the first device change, which comes once the loop runs.
        QObject::connect(
            &scanners_.controller(), &HidController::OnDeviceChange, &scanners_.controller(),
            [this] { Listed(); }, Qt::QueuedConnection);
        QObject::connect(&timeout_, &QTimer::timeout, [this] { Fail(NoReplyText()); });
        timeout_.setSingleShot(true);
    }

    // Runs the event loop until the reply or a failure; returns the exit status.
    int Run() {
        QCoreApplication::exec();
        if (!error_.empty()) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error_.c_str());
            return 1;
        }
        for (const std::string& line : log_.lines)
            std::printf("%s\n", line.c_str());
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "%s: error writing the output\n", kProgram);
            return 1;
        }
        return 0;
    }

private:
    void Listed() {
        if (started_)
            return;  // a later change of devices; the command is already on its way
        started_ = true;
        int entry = FindEntry();
        if (entry < 0)
            return;
        DeviceListBox& list = scanners_.scannerListBox();
        HidDevice* device = scanners_.scanners().DeviceOf(entry);
        if (!device || !device->HasReadWriteAccess()) {
            const std::string name = device ? device->Path() : path_;
            Fail("cannot open the scanner" + (name.empty() ? std::string() : " " + name) +
                 " for reading and writing: install packaging/70-quorrel-scanner.rules in "
                 "/etc/udev/rules.d/ as root, then plug the scanner in again");
            return;
        }
        target_ = device->Path();
        // Selected as a click on its entry would select it: the commands go to the selection.
        list.SetItemIndex(entry);
        scanners_.scanners().LogSelected();
        waiting_ = true;
        timeout_.start(kReplyWaitMs);
        Write();
    }

    // The entry of the scanner asked for, or -1 after saying why there is none.
    int FindEntry() {
        DeviceListBox& list = scanners_.scannerListBox();
        if (path_.empty()) {
            if (list.Count() == 0)
                Fail("no scanner found: plug one in, or try --simulate");
            return list.Count() > 0 ? 0 : -1;
        }
        for (int i = 0; i < list.Count(); ++i) {
            HidDevice* device = scanners_.scanners().DeviceOf(i);
            if (device && device->Path() == path_)
                return i;
        }
        Fail("no scanner at " + path_ + " (see 'quorrel-cli list --paths')");
        return -1;
    }

    // The counter commands, as the window's menu and button send them.
    void Write() {
        ScannerList& scanners = scanners_.scanners();
        switch (command_) {
            case Command::kRead:
                scanners.ReadCounter();
                break;
            case Command::kClear:
                // The scanner takes the reset without a word; the read that follows shows
                // the count it left, so the user sees the reset done.
                scanners.ResetCounter();
                scanners.ReadCounter();
                break;
            case Command::kCollect:
                scanners.ReadCounter();
                break;
        }
    }

    // Scan reports keep coming while the command waits; only a reply of the chosen scanner
    // answers it.
    void TakeReport(HidDevice& HidDev, int64_t arrivalUs, const uint8_t* Data, uint16_t Size) {
        if (!waiting_ || HidDev.Path() != target_)
            return;
        DecodedReport report(Data, Size);
        if (report.IsScan())
            return;
        waiting_ = false;
        timeout_.stop();
        session_.ApplyReport(report, arrivalUs > 0 ? arrivalUs / 1000 : clock_.NowMs());
        QCoreApplication::quit();
    }

    std::string NoReplyText() const {
        return "the scanner " + target_ + " did not reply within 2 seconds";
    }

    void Fail(const std::string& error) {
        waiting_ = false;
        error_ = error;
        QCoreApplication::quit();
    }

    const Command command_;
    const std::string path_;
    ReplyLog log_;
    SystemClock clock_;
    SightingsSession session_;
    QTimer timeout_;
    std::string target_;
    std::string error_;
    bool started_ = false;
    bool waiting_ = false;
    HeadlessScanners scanners_;  // last, so it goes first: no report comes in after the rest
};

}  // namespace

int RunScannerCommand(const std::vector<std::string>& args) {
    std::optional<Command> command;
    DeviceOptions devices;
    std::string path;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--device") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return UsageError("--device needs a PATH");
            path = args[++i];
            continue;
        }
        bool bad = false;
        if (ParseSimulateOption(arg, devices, bad)) {
            if (bad)
                return UsageError("bad count in " + arg);
            continue;
        }
        if (!arg.empty() && arg[0] == '-')
            return UsageError("unknown argument " + arg);
        if (command)
            return UsageError("one command at a time: " + arg);
        command = ParseCommand(arg);
        if (!command)
            return UsageError("unknown command '" + arg + "': read, clear or collect");
    }
    if (!command)
        return UsageError("missing command: read, clear or collect");
    if (!path.empty() && devices.simulate > 0)
        return UsageError("--device and --simulate exclude each other");

    int argc = 1;
    char name[] = "quorrel-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    CommandRun run(*command, devices, path);
    return run.Run();
}

}  // namespace quorrel
