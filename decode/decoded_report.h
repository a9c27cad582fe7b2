// SPDX-License-Identifier: GPL-3.0-or-later
// One input report decoded once, into plain data: the zero-filled working copy every decoding
// step reads, and for a scan report its header. The log texts, the table and the views are
// made from it by ApplyDecodedReport; the captures, the history and the other consumers of
// the report feed read the same fields without decoding again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "decode/advert_facts.h"
#include "decode/report_sink.h"
#include "decode/scan_report_frame.h"
#include "decode/working_copy.h"

namespace quorrel {

class ReportAnalysis;  // dissect/report_analysis.h

struct DecodedReport {
    enum class Kind { kScan, kReply };

    DecodedReport(const uint8_t* data, size_t size);

    bool IsScan() const { return kind == Kind::kScan; }
    // The advertising data as the frame holds it: ADVLEN bytes after the header, cut at the
    // end of the report. Empty for a reply or a header without ADVLEN.
    const uint8_t* AdvData() const { return copy.data() + frame.advDataOffset; }
    size_t AdvDataSize() const;
    // The facts of the advertising data (advert_facts.h), read on the first call and kept
    // with the report, so that the log, the table and every consumer of the feed read the
    // same ones. Empty for a reply.
    const AdvertFacts& Facts() const;

    Kind kind;
    WorkingCopy copy;
    size_t reportSize;      // bytes of the report that the copy holds (at most kReportSize)
    ScanReportFrame frame;  // a scan report's header; empty for a reply

    // What the feed's consumers make of the report on first use (its dissection, ...), read
    // through AnalysisOf (dissect/report_analysis.h), which sits above decoding. The feed
    // lends the one it reuses for every report; a report decoded without one gets its own
    // on first use. Valid while the report is.
    mutable ReportAnalysis* analysis = nullptr;
    mutable std::shared_ptr<ReportAnalysis> ownAnalysis;

private:
    mutable bool factsRead_ = false;
    mutable AdvertFacts facts_;
};

// Makes the calls of one decoded report on `sink`, in the order the window has always made them,
// without asking StopReceiving: the caller has already decided to take the report.
void ApplyDecodedReport(ReportSink& sink, const DecodedReport& report);

}  // namespace quorrel
