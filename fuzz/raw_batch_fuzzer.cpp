// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the raw report batch reader as a message's payload, on the heap at
// exactly its size, then checks what the console relies on: every report lies inside the
// payload and names a listed source, a batch that reads writes back to the same reports,
// and a report the console's check takes decodes to values within the ranges it promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "fleet/report_check.h"
#include "publish/raw_report_batch.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

constexpr int64_t kNow = 1'700'000'000'000'000;

// A report the check takes must decode within the ranges it stands for.
void CheckTaken(const quorrel::RawReport& report) {
    using namespace quorrel;
    const auto* bytes = reinterpret_cast<const uint8_t*>(report.bytes.data());
    if (!ReportProblem(report.arrivalUs, bytes, report.bytes.size(), kNow).empty())
        return;
    Check(report.arrivalUs >= kEarliestArrivalUs && report.arrivalUs <= kNow + kMostAheadUs);
    const DecodedReport decoded(bytes, report.bytes.size());
    if (!decoded.IsScan())
        return;
    Check(decoded.frame.rssi >= kLowestRssi && decoded.frame.rssi <= kHighestRssi);
    Check(decoded.frame.hasAdvLen);
    Check(decoded.frame.advLen >= 0 && decoded.frame.advLen <= kLongestAdvData);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorrel;
    const std::string payload(reinterpret_cast<const char*>(data), size);
    RawBatchIndex index;
    std::string problem;
    if (!IndexRawBatch(payload, index, problem)) {
        Check(!problem.empty() && index.sources.empty() && index.reports.empty());
        return 0;
    }
    Check(payload.size() <= kRawBatchLimit);
    for (const std::string& source : index.sources)
        Check(source.size() <= 255);
    size_t end = 0;
    for (const RawReportRef& ref : index.reports) {
        Check(ref.source < index.sources.size());
        Check(ref.offset >= end && size_t(ref.offset) + ref.size <= payload.size());
        end = ref.offset + ref.size;
    }
    Check(index.reports.empty() || end == payload.size());

    std::vector<RawReport> reports;
    Check(ReadRawBatch(payload, reports, problem));
    Check(reports.size() == index.reports.size());
    RawBatchWriter writer;
    for (const RawReport& report : reports) {
        CheckTaken(report);
        if (!writer.Fits(report))
            return 0;  // duplicate names may make the rewritten batch differ in size only
        writer.Add(report);
    }
    std::vector<RawReport> again;
    Check(ReadRawBatch(writer.Take(), again, problem));
    Check(again.size() == reports.size());
    for (size_t i = 0; i < reports.size(); ++i) {
        Check(again[i].source == reports[i].source);
        Check(again[i].arrivalUs == reports[i].arrivalUs);
        Check(again[i].reportId == reports[i].reportId);
        Check(again[i].bytes == reports[i].bytes);
    }
    return 0;
}
