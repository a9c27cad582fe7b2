// quorrel-cli decode: runs a capture of raw reports through the same decoding, table and
// views as the window, prints the log and the views, and writes the views to spreadsheet
// files as the window's export button does.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_reader.h"
#include "capture/input_bytes.h"
#include "capture/text_lines.h"
#include "cli/commands.h"
#include "cli/progress_line.h"
#include "cli/report_line.h"
#include "cli/view_exports.h"
#include "cli/view_options.h"
#include "decode/report_handler.h"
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
    "and skipped; the exit status is then 1.\n"
    "\n"
    "Captures are read too, recognised by their contents: Quorrel's own pcapng, radio\n"
    "sniffers' pcap and pcapng (link types 256, 251, 272), and HCI logs (btsnoop, pcap\n"
    "link types 201 and 187). Each advert becomes the report a scanner would have sent,\n"
    "stamped with the capture's time. A damaged capture is read up to the damage, which is\n"
    "reported with its byte offset; the exit status is then 1.\n"
    "\n";

// The clock of the capture: the '@' time of the current line, or the system's.
class CaptureClock : public Clock {
public:
    std::optional<int64_t> lineTimeMs;
    int64_t NowMs() override { return lineTimeMs ? *lineTimeMs : system_.NowMs(); }

private:
    SystemClock system_;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "quorrel-cli decode: %s\n\n%s%s%s", message.c_str(), kUsage,
                 kViewOptionsUsage, kExportOptionsUsage);
    return 2;
}

// Decodes every line of `in`; returns whether every line was well formed.
bool DecodeLines(InputBytes& in, SightingsSession& session, CaptureClock& clock) {
    bool allGood = true;
    std::string line;
    for (long number = 1; ReadTextLine(in, line); ++number) {
        ReportLine parsed = ParseReportLine(line);
        if (parsed.kind == ReportLine::Kind::kError) {
            std::fflush(stdout);  // keep the order of both streams on a terminal
            std::fprintf(stderr, "line %ld: %s\n", number, parsed.error.c_str());
            allGood = false;
            continue;
        }
        if (parsed.kind != ReportLine::Kind::kReport)
            continue;
        clock.lineTimeMs = parsed.timeMs;
        HandleReport(session, parsed.bytes.data(), parsed.bytes.size());
    }
    return allGood;
}

// Hands every report of a capture to the session at the capture's time.
class SessionSink : public CaptureSink {
public:
    SessionSink(SightingsSession& session, CaptureClock& clock, ProgressLine& progress)
        : session_(session), clock_(clock), progress_(progress) {}

    void OnSource(uint32_t, const CaptureSource&) override {}
    void OnReport(const CaptureReport& report) override {
        clock_.lineTimeMs =
            report.timeUs == kNoTime ? std::nullopt : std::optional<int64_t>(report.timeUs / 1000);
        HandleReport(session_, report.data, report.size);
        progress_.Tick();
    }

private:
    SightingsSession& session_;
    CaptureClock& clock_;
    ProgressLine& progress_;
};

// Decodes a capture file; returns whether it was read to its end without damage.
bool DecodeCapture(InputBytes& in, const std::string& name, SightingsSession& session,
                   CaptureClock& clock) {
    ProgressLine progress(in, stderr);
    SessionSink sink(session, clock, progress);
    CaptureReadResult result = ReadCapture(in, name, sink);
    progress.Clear();
    if (!result.ok) {
        std::fflush(stdout);
        std::fprintf(stderr, "quorrel-cli decode: %s\n", result.error.c_str());
    }
    return result.ok;
}

}  // namespace

int RunDecodeCommand(const std::vector<std::string>& args) {
    ViewOptions options;
    ExportTargets exports;
    std::optional<std::string> file;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kViewOptionsUsage, stdout);
            std::fputs(kExportOptionsUsage, stdout);
            return 0;
        }
        std::string error;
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
    ApplyDefaultSections(options);

    std::string openError;
    std::unique_ptr<InputBytes> in = InputBytes::OpenFile(file ? *file : "-", openError);
    if (!in) {
        std::fprintf(stderr, "quorrel-cli decode: cannot open %s: %s\n", file->c_str(),
                     openError.c_str());
        return 1;
    }

    PrintingFrontend frontend(options, stdout);
    CaptureClock clock;
    SightingsSession session(frontend, clock);
    session.SetRegional(SystemRegionalSettings());

    frontend.BeginOutput();
    // Binary captures by their first bytes; anything else is read as lines of hex text.
    std::string format = CaptureFormatOf(*in);
    bool binary = !format.empty() && format != "hex text";
    bool allGood =
        binary ? DecodeCapture(*in, file && *file != "-" ? *file : "standard input", session, clock)
               : DecodeLines(*in, session, clock);
    bool readFailed = !binary && !in->ReadError().empty();
    in.reset();
    frontend.EndOutput(session);
    bool outputFailed = std::fflush(stdout) != 0;
    if (outputFailed || readFailed) {
        std::fprintf(stderr, "quorrel-cli decode: %s\n",
                     readFailed ? "error reading the input" : "error writing the output");
    }
    // The files hold what was decoded even after a read or write error; the exit status
    // still tells of it.
    bool allWritten = WriteViewExports(exports, session, "quorrel-cli decode: ", stderr);
    return allGood && allWritten && !outputFailed && !readFailed ? 0 : 1;
}

}  // namespace quorrel
