// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli convert: writes any capture Quorrel reads as a Quorrel pcapng capture or as
// the hex text that decode reads.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture/capture_reader.h"
#include "capture/hex_text_writer.h"
#include "capture/pcapng_writer.h"
#include "cli/capture_input.h"
#include "cli/commands.h"
#include "cli/progress_line.h"
#include "cli/usage_error.h"

namespace quorrel {

namespace {

const char* const kUsage =
    "Usage: quorrel-cli convert IN OUT\n"
    "Reads the capture IN (any format decode reads; \"-\" for standard input) and writes its\n"
    "reports to OUT: a pcapng capture when OUT ends in .pcapng, otherwise hex text lines\n"
    "(\"-\" for standard output). Hex text keeps neither the sources nor the report IDs, and\n"
    "its times have milliseconds only.\n";

int UsageError(const std::string& message) {
    return ReportUsageError(stderr, "quorrel-cli convert", message);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class PcapngOut : public CaptureSink {
public:
    PcapngOut(PcapngWriter& writer, ProgressLine& progress)
        : writer_(writer), progress_(progress) {}
    void OnSource(uint32_t, const CaptureSource& source) override { writer_.AddSource(source); }
    void OnReport(const CaptureReport& report) override {
        writer_.WriteReport(report.source, report.timeUs, report.reportId, report.data,
                            report.size);
        progress_.Tick();
    }

private:
    PcapngWriter& writer_;
    ProgressLine& progress_;
};

class HexTextOut : public CaptureSink {
public:
    HexTextOut(std::FILE* out, ProgressLine& progress) : out_(out), progress_(progress) {}
    void OnSource(uint32_t, const CaptureSource&) override {}
    void OnReport(const CaptureReport& report) override {
        std::string line = HexTextLine(report.timeUs, report.data, report.size);
        std::fwrite(line.data(), 1, line.size(), out_);
        progress_.Tick();
    }
    void OnBadLine(uint64_t lineNumber, const std::string& error) override {
        std::fprintf(stderr, "quorrel-cli convert: line %llu: %s\n",
                     static_cast<unsigned long long>(lineNumber), error.c_str());
    }

private:
    std::FILE* out_;
    ProgressLine& progress_;
};

}  // namespace

int RunConvertCommand(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg.size() > 1 && arg[0] == '-')
            return UsageError("unknown option " + arg);
        files.push_back(arg);
    }
    if (files.size() != 2)
        return UsageError("needs IN and OUT");
    const std::string& inPath = files[0];
    const std::string& outPath = files[1];

    std::string error;
    std::unique_ptr<CaptureInput> in = CaptureInput::Open(inPath, error);
    if (!in) {
        std::fprintf(stderr, "quorrel-cli convert: %s\n", error.c_str());
        return 1;
    }
    CaptureReadResult result;
    std::string writeError;
    ProgressLine progress(in->bytes(), stderr);
    if (EndsWith(outPath, ".pcapng")) {
        std::unique_ptr<PcapngWriter> writer = PcapngWriter::Create(outPath, "Quorrel", error);
        if (!writer) {
            std::fprintf(stderr, "quorrel-cli convert: cannot write %s\n", error.c_str());
            return 1;
        }
        PcapngOut sink(*writer, progress);
        result = ReadCapture(in->bytes(), in->name(), sink);
        if (!writer->Flush())
            writeError = writer->error();
    } else {
        std::FILE* out = outPath == "-" ? stdout : std::fopen(outPath.c_str(), "w");
        if (!out) {
            std::perror(("quorrel-cli convert: cannot write " + outPath).c_str());
            return 1;
        }
        HexTextOut sink(out, progress);
        result = ReadCapture(in->bytes(), in->name(), sink);
        bool failed = std::ferror(out) != 0 || std::fflush(out) != 0;
        if (out != stdout)
            failed = std::fclose(out) != 0 || failed;
        if (failed)
            writeError = outPath + ": error writing";
    }
    progress.Clear();
    if (!result.ok)
        std::fprintf(stderr, "quorrel-cli convert: %s\n", result.error.c_str());
    if (!writeError.empty())
        std::fprintf(stderr, "quorrel-cli convert: %s\n", writeError.c_str());
    return result.ok && writeError.empty() && result.counts.badLines == 0 ? 0 : 1;
}

}  // namespace quorrel
