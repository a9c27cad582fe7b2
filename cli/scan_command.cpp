// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli scan: live decoding from the scanners without a window. The log comes as the
// reports come; the chosen views are printed when the scan ends.
#include <QCoreApplication>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "capture/capture_tap.h"
#include "cli/commands.h"
#include "cli/headless_scanners.h"
#include "cli/scan_publishing.h"
#include "cli/sensor_keyring.h"
#include "cli/store_options.h"
#include "cli/usage_error.h"
#include "cli/view_options.h"
#include "pipeline/pipeline.h"
#include "publish/publish_arguments.h"
#include "dissect/json_lines_tap.h"
#include "sightings/qt/system_regional_settings.h"
#include "sightings/sightings_session.h"

namespace quorrel {

namespace {

const char* const kUsage =
    "Usage: quorrel-cli scan [--simulate[=N]] [--adapter] [--duration SECONDS]\n"
    "                        [--store PATH | --no-store] [options]\n"
    "Decodes the reports of every scanner plugged in until SECONDS have passed or the scan\n"
    "is interrupted (Ctrl-C), then prints the chosen views.\n"
    "  --simulate[=N]     scan N simulated scanners (default 1) instead of the real ones\n"
    "  --adapter          also scan with the computer's Bluetooth adapters (through BlueZ)\n"
    "  --duration SECONDS end after SECONDS (a decimal number above 0); default: until Ctrl-C\n"
    "  --mqtt URL         also publish what is heard to an MQTT broker (options below)\n"
    "  --write FILE       record every report to the pcapng capture FILE as it arrives\n"
    "  --json             print one JSON object per scan report and line as the reports\n"
    "                     come, instead of the log and the views (see docs/json.md)\n"
    "\n";

// A day at most, so that the milliseconds fit the timer.
constexpr double kLongestSeconds = 86400;

int UsageError(const std::string& message) {
    return ReportUsageError(stderr, "quorrel-cli scan", message);
}

bool ParseSeconds(const std::string& text, double& seconds) {
    if (text.empty())
        return false;
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(seconds) && seconds > 0 && seconds <= kLongestSeconds;
}

}  // namespace

int RunScanCommand(const std::vector<std::string>& args) {
    ViewOptions options;
    DeviceOptions devices;
    PublishArguments publishing;
    StoreChoice store{true, std::nullopt};
    double seconds = 0;
    std::string capturePath;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(StoreOptionsUsage(true).c_str(), stdout);
            std::fputs(kViewOptionsUsage, stdout);
            std::fputs(kPublishOptionsUsage, stdout);
            return 0;
        }
        if (arg == "--json") {
            json = true;
            continue;
        }
        if (arg == "--duration") {
            if (i + 1 >= args.size() || !ParseSeconds(args[i + 1], seconds))
                return UsageError("--duration needs a number of seconds above 0");
            ++i;
            continue;
        }
        if (ParseAdapterOption(arg, devices))
            continue;
        std::string error;
        PublishArgumentResult publishArgument = TakePublishArgument(args, i, publishing, error);
        if (publishArgument == PublishArgumentResult::kError)
            return UsageError(error);
        if (publishArgument == PublishArgumentResult::kTaken)
            continue;
        if (arg == "--write") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return UsageError("--write needs a FILE");
            capturePath = args[++i];
            continue;
        }
        bool bad = false;
        if (ParseSimulateOption(arg, devices, bad)) {
            if (bad)
                return UsageError("bad count in " + arg);
            continue;
        }
        OptionResult taken = TakeStoreOption(args, i, store, error);
        if (taken == OptionResult::kNotMine)
            taken = TakeViewOption(args, i, options, error);
        if (taken == OptionResult::kError)
            return UsageError(error);
        if (taken == OptionResult::kNotMine)
            return UsageError("unknown argument " + arg);
    }
    if (json && (options.log || options.stats || options.records))
        return UsageError("--json prints only JSON lines; leave out --log, --stats and --records");
    if (!json)
        ApplyDefaultSections(options);
    if (std::string problem = FinishPublishArguments(publishing); !problem.empty()) {
        std::fprintf(stderr, "quorrel-cli scan: %s\n", problem.c_str());
        return 2;
    }

    int argc = 1;
    char name[] = "quorrel-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Log lines should reach a pipe as they come, not when a buffer fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    PrintingFrontend frontend(options, stdout);
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline(frontend, clock, table);
    SightingsSession& session = pipeline.session();
    session.SetRegional(SystemRegionalSettings());
    JsonLinesTap* jsonTap = nullptr;
    if (json) {
        jsonTap = static_cast<JsonLinesTap*>(&pipeline.AddTap(
            std::make_unique<JsonLinesTap>(stdout, JsonLinesTap::Writing::kOnItsOwnThread,
                                           CliSensorKeyring("quorrel-cli scan"))));
    }
    AddChosenHistory(store, pipeline, "quorrel-cli scan");
    ScanPublishing publisher(publishing, pipeline, stderr);
    CaptureTap* capture = nullptr;
    if (!capturePath.empty()) {
        std::string error;
        std::unique_ptr<CaptureTap> tap = CaptureTap::Create(capturePath, error);
        if (!tap) {
            std::fprintf(stderr, "quorrel-cli scan: cannot record: %s\n", error.c_str());
            return 1;
        }
        capture = tap.get();
        pipeline.AddTap(std::move(tap));
    }
    frontend.BeginOutput();
    {
        ListBoxModel listBox;
        if (devices.adapters)
            pipeline.AttachAdapters(devices.adapterBus, listBox);
        pipeline.AttachScanners(MakeHidController(devices), listBox);
        QuitOnInterrupt quitOnInterrupt;
        if (seconds > 0)
            QTimer::singleShot(static_cast<int>(std::lround(seconds * 1000)), &app,
                               &QCoreApplication::quit);
        app.exec();
        pipeline.StopScanners();
    }
    publisher.Finish();
    frontend.EndOutput(session);
    bool recorded = true;
    if (capture) {
        capture->Flush();
        if (!capture->Error().empty()) {
            std::fprintf(stderr, "quorrel-cli scan: recording stopped: %s\n",
                         capture->Error().c_str());
            recorded = false;
        }
    }
    // A consumer that fell behind (a slow disk, a broker away) says what it had to drop.
    for (const TapCounts& tap : pipeline.feed().Counts()) {
        if (tap.dropped > 0)
            std::fprintf(stderr, "quorrel-cli scan: %s dropped %llu of %llu reports\n",
                         tap.name.c_str(), static_cast<unsigned long long>(tap.dropped),
                         static_cast<unsigned long long>(tap.seen + tap.dropped));
    }
    bool outputFailed = jsonTap && !jsonTap->Finish();
    if (std::fflush(stdout) != 0 || outputFailed) {
        std::fprintf(stderr, "quorrel-cli scan: error writing the output\n");
        return 1;
    }
    return recorded ? 0 : 1;
}

}  // namespace quorrel
