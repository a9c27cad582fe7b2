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

#include "cli/commands.h"
#include "cli/report_line.h"
#include "cli/view_exports.h"
#include "cli/view_options.h"
#include "dissect/json_lines_tap.h"
#include "pipeline/pipeline.h"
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
    "  --json             print one JSON object per scan report and line instead of the\n"
    "                     log and the views: its advertising data dissected into named AD\n"
    "                     structures and fields (see docs/json.md)\n"
    "\n";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "quorrel-cli decode: %s\n\n%s%s%s", message.c_str(), kUsage,
                 kViewOptionsUsage, kExportOptionsUsage);
    return 2;
}

// Reads one line of any length; false at the end of the input.
bool ReadLine(std::FILE* in, std::string& line) {
    line.clear();
    char chunk[4096];
    while (std::fgets(chunk, sizeof chunk, in)) {
        line += chunk;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            return true;
        }
    }
    return !line.empty();
}

// Decodes every line of `in`; returns whether every line was well formed.
bool DecodeLines(std::FILE* in, Pipeline& pipeline) {
    const SourceInfo& source = pipeline.InputSource();
    bool allGood = true;
    std::string line;
    for (long number = 1; ReadLine(in, line); ++number) {
        ReportLine parsed = ParseReportLine(line);
        if (parsed.kind == ReportLine::Kind::kError) {
            std::fflush(stdout);  // keep the order of both streams on a terminal
            std::fprintf(stderr, "line %ld: %s\n", number, parsed.error.c_str());
            allGood = false;
            continue;
        }
        if (parsed.kind != ReportLine::Kind::kReport)
            continue;
        // A line's '@' time is when its report arrived; without one it arrives now.
        std::optional<int64_t> arrivalUs;
        if (parsed.timeMs)
            arrivalUs = *parsed.timeMs * 1000;
        pipeline.Push(source, arrivalUs, 0, parsed.bytes.data(), parsed.bytes.size());
    }
    return allGood;
}

}  // namespace

int RunDecodeCommand(const std::vector<std::string>& args) {
    ViewOptions options;
    ExportTargets exports;
    bool json = false;
    std::optional<std::string> file;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kViewOptionsUsage, stdout);
            std::fputs(kExportOptionsUsage, stdout);
            return 0;
        }
        if (arg == "--json") {
            json = true;
            continue;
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
    if (json && (options.log || options.stats || options.records))
        return UsageError("--json prints only JSON lines; leave out --log, --stats and --records");
    if (!json)
        ApplyDefaultSections(options);

    std::FILE* in = stdin;
    if (file && *file != "-") {
        in = std::fopen(file->c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "quorrel-cli decode: cannot open %s: %s\n", file->c_str(),
                         std::strerror(errno));
            return 1;
        }
    }

    PrintingFrontend frontend(options, stdout);
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline(frontend, clock, table);
    SightingsSession& session = pipeline.session();
    session.SetRegional(SystemRegionalSettings());
    JsonLinesTap* jsonTap = nullptr;
    if (json) {
        jsonTap = static_cast<JsonLinesTap*>(&pipeline.AddTap(
            std::make_unique<JsonLinesTap>(stdout, JsonLinesTap::Writing::kOnTheFeedThread)));
    }

    frontend.BeginOutput();
    bool allGood = DecodeLines(in, pipeline);
    bool readFailed = std::ferror(in) != 0;
    if (in != stdin)
        std::fclose(in);
    frontend.EndOutput(session);
    bool outputFailed = jsonTap && !jsonTap->Finish();
    outputFailed = std::fflush(stdout) != 0 || outputFailed;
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
