// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli decode: runs a capture of raw reports through the same decoding, table and
// views as the window, prints the log and the views, and writes the views to spreadsheet
// files as the window's export button does.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_reader.h"
#include "capture/feed_replay.h"
#include "capture/read_counts_text.h"
#include "capture/report_line.h"
#include "cli/capture_input.h"
#include "cli/commands.h"
#include "cli/input_errors.h"
#include "cli/known_devices_loading.h"
#include "cli/progress_line.h"
#include "cli/sensor_keyring.h"
#include "cli/store_options.h"
#include "cli/usage_error.h"
#include "cli/view_exports.h"
#include "cli/view_options.h"
#include "feed/json_lines_tap.h"
#include "pipeline/pipeline.h"
#include "pipeline/pipeline_assembly.h"
#include "sightings/qt/system_regional_settings.h"
#include "sightings/sightings_session.h"

namespace quorrel {

namespace {

const char* const kUsage =
    "Usage: quorrel-cli decode [options] [FILE]\n"
    "Decodes the reports of FILE (standard input without FILE, or with FILE \"-\").\n"
    "\n"
    "Input: one report per line, the bytes after the report ID as hex pairs separated by\n"
    "blanks (as a hex dump line of the log shows them), for instance\n"
    "  @1617955503.045 23 7C 31 30 3A 41 42 ...\n"
    "A leading @SECONDS or @SECONDS.mmm (Unix time) sets the clock for that report; a\n"
    "report without it is stamped with the current time. Blank lines and lines starting\n"
    "with ';' are skipped. A malformed line is reported on standard error as \"line N: ...\"\n"
    "and skipped; the exit status is then 1. After 20 such lines, the rest are only counted\n"
    "(\"... N more bad lines\").\n"
    "\n"
    "Captures are read too, recognised by their contents: Quorrel's own pcapng, radio\n"
    "sniffers' pcap and pcapng (link types 256, 251, 272), and HCI logs (btsnoop, pcap\n"
    "link types 201 and 187). Each advert becomes the report a scanner would have sent,\n"
    "stamped with the capture's time. A damaged capture is read up to the damage, which is\n"
    "reported with its byte offset; the exit status is then 1.\n"
    "\n"
    "  --json             print one JSON object per scan report and line instead of the\n"
    "                     log and the views: its advertising data dissected into named AD\n"
    "                     structures and fields (see docs/json.md)\n"
    "\n";

int UsageError(const std::string& message) {
    return ReportUsageError(stderr, "quorrel-cli decode", message);
}

// Decodes every line of `in`; returns whether every line was well formed.
bool DecodeLines(CaptureInput& in, Pipeline& pipeline) {
    const SourceInfo& source = pipeline.InputSource();
    BadLineReporter badLines(stderr, stdout);
    ForEachReportLine(
        [&in](std::string& line) { return in.ReadLine(line); },
        [&](uint64_t number, const ReportLine& parsed) {
            if (parsed.kind == ReportLine::Kind::kError) {
                badLines.Add(long(number), parsed.error);
                return true;
            }
            // A line's '@' time is when its report arrived; without one it
            // arrives now.
            const int64_t arrivalUs =
                parsed.timeMs ? *parsed.timeMs * 1000 : pipeline.ArrivalNowUs();
            pipeline.feed().Push({&source, arrivalUs, 0, parsed.bytes.data(), parsed.bytes.size()});
            return true;
        });
    badLines.Finish();
    return badLines.Count() == 0;
}

// Replays a capture file into the pipeline and keeps the progress line going.
class DecodeSink : public FeedReplaySink {
public:
    DecodeSink(ReportFeed& feed, ProgressLine& progress)
        : FeedReplaySink(feed), progress_(progress) {}
    void OnReport(const CaptureReport& report) override {
        FeedReplaySink::OnReport(report);
        progress_.Tick();
    }

private:
    ProgressLine& progress_;
};

// Decodes a capture file; returns whether it was read to its end without damage.
bool DecodeCapture(CaptureInput& in, Pipeline& pipeline) {
    ProgressLine progress(in.bytes(), stderr);
    DecodeSink sink(pipeline.feed(), progress);
    CaptureReadResult result = ReadCapture(in.bytes(), in.name(), sink);
    progress.Clear();
    std::string skipped = SkippedText(result.counts);
    if (!skipped.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "quorrel-cli decode: %s: %s\n", in.name().c_str(), skipped.c_str());
    }
    if (!result.ok) {
        std::fflush(stdout);  // keep the order of both streams on a terminal
        std::fprintf(stderr, "quorrel-cli decode: %s\n", result.error.c_str());
    }
    return result.ok;
}

// Captures by their first bytes; anything else is read as lines of hex text, as it always was.
bool IsBinaryCapture(CaptureInput& in) {
    std::string format = CaptureFormatOf(in.bytes());
    return !format.empty() && format != "hex text";
}

}  // namespace

int RunDecodeCommand(const std::vector<std::string>& args) {
    ViewOptions options;
    ExportTargets exports;
    bool json = false;
    StoreChoice store;
    std::optional<std::string> file;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kViewOptionsUsage, stdout);
            std::fputs(kExportOptionsUsage, stdout);
            std::fputs(StoreOptionsUsage(false).c_str(), stdout);
            return 0;
        }
        if (arg == "--json") {
            json = true;
            continue;
        }
        std::string error;
        const StoreArgumentResult history = TakeStoreArgument(args, i, store, error);
        if (history == StoreArgumentResult::kError)
            return UsageError(error);
        if (history == StoreArgumentResult::kTaken)
            continue;
        OptionResult taken = TakeViewOption(args, i, options, error);
        if (taken == OptionResult::kNotMine)
            taken = TakeExportOption(args, i, exports, error);
        if (taken == OptionResult::kError)
            return UsageError(error);
        if (taken == OptionResult::kTaken)
            continue;
        if (arg.size() > 1 && arg[0] == '-')
            return UsageError("unknown option " + arg);
        if (file)
            return UsageError("more than one FILE");
        file = arg;
    }
    if (json && (options.log || options.stats || options.records))
        return UsageError("--json prints only JSON lines; leave out --log, --stats and --records");
    if (!json)
        ApplyDefaultSections(options);

    std::string openError;
    std::unique_ptr<CaptureInput> in = CaptureInput::Open(file.value_or("-"), openError);
    if (!in) {
        std::fprintf(stderr, "quorrel-cli decode: %s\n", openError.c_str());
        return 1;
    }

    PrintingFrontend frontend(options, stdout);
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline(frontend, clock, table);
    SightingsSession& session = pipeline.session();
    session.SetRegional(SystemRegionalSettings());
    // The same assembly as a live scan's: the JSON lines, then the history.
    PipelineOptions taps;
    if (json) {
        taps.jsonLines = stdout;
        taps.jsonOnTheFeedThread = true;
    }
    taps.history = ChosenHistory(store, false, "quorrel-cli decode");
    // The record rows are read only to print or export the record view; a capture of millions
    // of reports keeps none otherwise, as quorrel-cli scan does.
    if (!options.records && !exports.records)
        taps.recordRows = 0;
    taps.sensorKeys = CliSensorKeyring("quorrel-cli decode");
    taps.knownDevices = CliKnownDevices("quorrel-cli decode");
    std::string captureError;  // no capture is asked for
    JsonLinesTap* jsonTap = AddTaps(pipeline, taps, captureError).jsonLines;

    frontend.BeginOutput();
    bool allGood = IsBinaryCapture(*in) ? DecodeCapture(*in, pipeline) : DecodeLines(*in, pipeline);
    const std::string readError = in->ReadError();
    in.reset();
    bool readFailed = !readError.empty();
    frontend.EndOutput(session);
    bool outputFailed = jsonTap && !jsonTap->Finish();
    outputFailed = std::fflush(stdout) != 0 || outputFailed;
    if (outputFailed || readFailed) {
        std::fprintf(stderr, "quorrel-cli decode: %s\n",
                     readFailed ? readError.c_str() : "error writing the output");
    }
    // The files hold what was decoded even after a read or write error; the exit status
    // still tells of it.
    bool allWritten = WriteViewExports(exports, session, "quorrel-cli decode: ", stderr);
    return allGood && allWritten && !outputFailed && !readFailed ? 0 : 1;
}

}  // namespace quorrel
