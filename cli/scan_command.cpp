// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli scan: live decoding from the scanners without a window. The log comes as the
// reports come; the chosen views are printed when the scan ends.
#include <QCoreApplication>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alerts/alert_tap.h"
#include "capture/capture_tap.h"
#include "cli/commands.h"
#include "cli/headless_scanners.h"
#include "cli/known_devices_loading.h"
#include "cli/scan_publishing.h"
#include "cli/scan_service.h"
#include "cli/sensor_keyring.h"
#include "cli/store_options.h"
#include "cli/usage_error.h"
#include "cli/view_options.h"
#include "feed/json_lines_tap.h"
#include "pipeline/fleet_alerts.h"
#include "pipeline/fleet_wiring.h"
#include "pipeline/pipeline.h"
#include "pipeline/pipeline_arguments.h"
#include "pipeline/pipeline_assembly.h"
#include "publish/publish_tap.h"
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
    "  --alerts           print one line per alert of the known devices as it starts and\n"
    "                     ends, instead of the log and the views (see docs/devices.md)\n"
    "  --forget-after SECONDS  advertisers unheard this long leave the table and all that is\n"
    "                     kept for them, so that a scan can run for months (default 3600;\n"
    "                     0 keeps every one); the history keeps them. Record rows are kept\n"
    "                     only with --records\n"
    "\n";

// A day at most, so that the milliseconds fit the timer.
constexpr double kLongestSeconds = 86400;

int UsageError(const std::string& message) {
    return ReportUsageError(stderr, "quorrel-cli scan", message);
}

// What the command line of quorrel-cli scan asks for.
struct ScanCommandLine {
    ViewOptions views;
    PipelineOptions pipeline;
    StoreChoice store;
    double seconds = 0;
    bool json = false;
    bool alerts = false;
    // When set, the command ends with this status before it scans (help, a usage error).
    std::optional<int> exitNow;
};

bool ParseSeconds(const std::string& text, double& seconds) {
    if (text.empty())
        return false;
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(seconds) && seconds > 0 && seconds <= kLongestSeconds;
}

// Reads one argument at args[i] (advancing i past its value); false ends the reading with
// `line.exitNow` set.
bool TakeScanArgument(const std::vector<std::string>& args, size_t& i, ScanCommandLine& line) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        std::fputs(StoreOptionsUsage(true).c_str(), stdout);
        std::fputs(kViewOptionsUsage, stdout);
        std::fputs(kPublishOptionsUsage, stdout);
        std::fputs(kFleetOptionsUsage, stdout);
        line.exitNow = 0;
        return false;
    }
    auto fail = [&line](const std::string& message) {
        line.exitNow = UsageError(message);
        return false;
    };
    if (arg == "--json") {
        line.json = true;
        return true;
    }
    if (arg == "--alerts") {
        line.alerts = true;
        return true;
    }
    if (arg == "--duration") {
        if (i + 1 >= args.size() || !ParseSeconds(args[i + 1], line.seconds))
            return fail("--duration needs a number of seconds above 0");
        ++i;
        return true;
    }
    if (ParseAdapterOption(arg, line.pipeline.devices))
        return true;
    std::string error;
    PipelineArgumentResult shared = TakePipelineArgument(args, i, line.pipeline, error);
    if (shared == PipelineArgumentResult::kError)
        return fail(error);
    if (shared == PipelineArgumentResult::kTaken)
        return true;
    if (arg == "--write") {
        if (i + 1 >= args.size() || args[i + 1].empty())
            return fail("--write needs a FILE");
        line.pipeline.capturePath = args[++i];
        return true;
    }
    bool bad = false;
    if (ParseSimulateOption(arg, line.pipeline.devices, bad)) {
        if (bad)
            return fail("bad count in " + arg);
        return true;
    }
    switch (TakeStoreArgument(args, i, line.store, error)) {
        case StoreArgumentResult::kTaken:
            return true;
        case StoreArgumentResult::kError:
            return fail(error);
        case StoreArgumentResult::kNotMine:
            break;
    }
    OptionResult taken = TakeViewOption(args, i, line.views, error);
    if (taken == OptionResult::kError)
        return fail(error);
    if (taken == OptionResult::kNotMine)
        return fail("unknown argument " + arg);
    return true;
}

// A gateway left running forgets an advertiser an hour after it was last heard: phones
// change their private address every quarter of an hour or so.
constexpr int64_t kDefaultForgetAfterSeconds = 3600;

ScanCommandLine ParseScanCommandLine(const std::vector<std::string>& args) {
    ScanCommandLine line;
    line.pipeline.forgetAfterSeconds = kDefaultForgetAfterSeconds;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!TakeScanArgument(args, i, line))
            return line;
    }
    ViewOptions& views = line.views;
    if (line.json && (views.log || views.stats || views.records)) {
        line.exitNow =
            UsageError("--json prints only JSON lines; leave out --log, --stats and --records");
        return line;
    }
    if (line.json && line.alerts) {
        line.exitNow = UsageError("--json and --alerts both print on standard output; choose one");
        return line;
    }
    if (!line.json && !line.alerts)
        ApplyDefaultSections(views);
    // The record rows are the output of --records and of nothing else.
    line.pipeline.recordRows = views.records ? RecordLog::kKeepAll : 0;
    if (std::string problem = FinishPipelineArguments(line.pipeline); !problem.empty()) {
        std::fprintf(stderr, "quorrel-cli scan: %s\n", problem.c_str());
        line.exitNow = 2;
    }
    return line;
}

// --alerts: a line per alert on standard output as it comes; none without a known device that
// has alerts, which is said once.
void PrintAlerts(AlertTap* alerts) {
    if (!alerts) {
        std::fprintf(stderr, "quorrel-cli scan: no known device has an alert (%s)\n",
                     DefaultKnownDevicesPath().c_str());
        return;
    }
    alerts->AddListener(
        [](const AlertNotice& notice) { std::printf("%s\n", AlertLine(notice).c_str()); });
}

}  // namespace

int RunScanCommand(const std::vector<std::string>& args) {
    ScanCommandLine line = ParseScanCommandLine(args);
    if (line.exitNow)
        return *line.exitNow;

    int argc = 1;
    char name[] = "quorrel-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Log lines should reach a pipe as they come, not when a buffer fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    PrintingFrontend frontend(line.views, stdout);
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline(frontend, clock, table);
    SightingsSession& session = pipeline.session();
    session.SetRegional(SystemRegionalSettings());
    PipelineOptions& options = line.pipeline;
    if (line.json)
        options.jsonLines = stdout;
    options.history = ChosenHistory(line.store, true, "quorrel-cli scan");
    options.sensorKeys = CliSensorKeyring("quorrel-cli scan");
    options.knownDevices = CliKnownDevices("quorrel-cli scan");
    options.alerts = line.alerts;
    std::string captureError;
    const PipelineTaps taps = AddTaps(pipeline, options, captureError);
    if (line.alerts)
        PrintAlerts(taps.alerts);
    ScanPublishing publisher(taps.publishing, stderr);
    std::unique_ptr<FleetSource> fleetSource = StartFleetSource(
        pipeline, options.fleet, taps.publishing ? &taps.publishing->publisher() : nullptr,
        [&pipeline](const std::string& text) {
            std::fprintf(stderr, "quorrel-cli scan: %s\n", text.c_str());
            pipeline.LogText(text);
        });
    if (taps.alerts && fleetSource)
        FollowFleetAlerts(*taps.alerts, *fleetSource);
    if (!captureError.empty()) {
        std::fprintf(stderr, "quorrel-cli scan: cannot record: %s\n", captureError.c_str());
        return 1;
    }
    frontend.BeginOutput();
    {
        ListBoxModel listBox;
        AttachSources(pipeline, options, listBox);
        ScanService service(pipeline, options, taps.publishing, fleetSource.get());
        QuitOnInterrupt quitOnInterrupt;
        if (line.seconds > 0)
            QTimer::singleShot(static_cast<int>(std::lround(line.seconds * 1000)), &app,
                               &QCoreApplication::quit);
        service.Start();
        app.exec();
        service.End();
        pipeline.StopScanners();
        if (fleetSource)
            fleetSource->Stop();
    }
    publisher.Finish();
    frontend.EndOutput(session);
    bool recorded = true;
    if (CaptureTap* capture = taps.capture) {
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
    if (fleetSource) {
        if (std::string drops = FleetDropsText(fleetSource->subscriber().Counts()); !drops.empty())
            std::fprintf(stderr, "quorrel-cli scan: %s\n", drops.c_str());
    }
    bool outputFailed = taps.jsonLines && !taps.jsonLines->Finish();
    if (std::fflush(stdout) != 0 || outputFailed) {
        std::fprintf(stderr, "quorrel-cli scan: error writing the output\n");
        return 1;
    }
    return recorded ? 0 : 1;
}

}  // namespace quorrel
