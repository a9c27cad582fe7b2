// SPDX-License-Identifier: GPL-3.0-or-later
#include "feed/json_lines_tap.h"

#include <utility>

#include "dissect/json_lines.h"
#include "dissect/report_analysis.h"
#include "dissect/sensors/sensor_json.h"

namespace quorrel {

namespace {

// Large enough that a write costs little per line, small enough to stay in the cache.
constexpr size_t kBlockSize = 64 * 1024;
// Lines a live scan may have queued for the writer before it drops some.
constexpr size_t kQueuedLines = 8192;

}  // namespace

// Turns scan reports into JSON and writes them to an open stream in one of two ways. Without a
// worker, the text gathers in one buffer and goes out in blocks on the calling thread. With a
// worker, each report's text is copied into a bounded queue and written by the worker's thread.
// Finish empties whichever is in use and flushes the stream.
JsonLinesTap::JsonLinesTap(std::FILE* out, Writing writing) : out_(out) {
    if (writing == Writing::kOnItsOwnThread) {
        worker_ = std::make_unique<BoundedQueueWorker<std::string>>(
            kQueuedLines, [this](std::vector<std::string>& lines) {
                for (const std::string& line : lines)
                    Write(line);
                // The worker also calls with no lines on its tick, when there is nothing to flush.
                if (!lines.empty() && std::fflush(out_) != 0)
                    failed_ = true;
            });
    }
}

// The result is lost here; a caller that must learn of a failed write calls Finish itself.
JsonLinesTap::~JsonLinesTap() {
    Finish();
}

void JsonLinesTap::Write(std::string_view text) {
    // A short count means failure. The flag is never reset, so later successful writes do not hide
    // it.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out_) != text.size())
        failed_ = true;
}

// A known device's report names it: "identity":"phone".
void JsonLinesTap::AddIdentity(JsonBuffer& out, ReportAnalysis& analysis) {
    if (const KnownDevice* known = analysis.identity())
        AddStringToReportJson(out, "identity", known->name);
}

void JsonLinesTap::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    if (!decoded.IsScan())
        return;
    ++seen_;
    ReportAnalysis& analysis = AnalysisOf(decoded);
    const Dissection& dissection = analysis.dissection();
    const SensorReading& sensor = analysis.sensor();
    JsonReportHeader header;
    header.timeUs = report.arrivalUs;
    header.scanner = report.source->name;
    header.address = decoded.frame.addressText;
    header.rssi = decoded.frame.rssi;
    if (worker_) {
        line_.Clear();
        AppendReportJson(line_, header, decoded.AdvData(), decoded.AdvDataSize(), dissection);
        AddIdentity(line_, analysis);
        AddSensorToReportJson(line_, sensor);
        // Queued as a copy because line_ is reused for the next report. A full queue drops the
        // line, and the worker counts it.
        worker_->Push(std::string(line_.view()));
        return;
    }
    AppendReportJson(pending_, header, decoded.AdvData(), decoded.AdvDataSize(), dissection);
    AddIdentity(pending_, analysis);
    AddSensorToReportJson(pending_, sensor);
    // Tested after a whole report is added, so a block may exceed the limit: 65,500 bytes plus a
    // report of 300 are written as 65,800.
    if (pending_.size() >= kBlockSize) {
        Write(pending_.view());
        pending_.Clear();
    }
}

TapCounts JsonLinesTap::Counts() const {
    if (!worker_)
        return {"json", seen_, 0};
    // seen_ includes the reports whose lines were dropped.
    TapCounts counts("json", seen_, worker_->dropped());
    counts.queue = "json";
    counts.queued = worker_->queued();
    counts.bound = worker_->capacity();
    return counts;
}

bool JsonLinesTap::Finish() {
    if (worker_) {
        // Waiting for the worker also makes its writes to failed_ visible to this thread.
        worker_->Flush();
    } else {
        Write(pending_.view());
        pending_.Clear();
    }
    if (std::fflush(out_) != 0)
        failed_ = true;
    return !failed_;
}

}  // namespace quorrel
