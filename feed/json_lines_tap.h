// SPDX-License-Identifier: GPL-3.0-or-later
// A report tap that writes one JSON line per scan report (docs/json.md): the command line's
// --json output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "dissect/dissection.h"
#include "dissect/json_lines.h"
#include "feed/bounded_queue_worker.h"
#include "feed/report_tap.h"

namespace quorrel {

class ReportAnalysis;

class JsonLinesTap : public ReportTap {
public:
    enum class Writing {
        // Written by the feed's thread in large blocks: for decoding a file, where waiting
        // for the output is right and nothing may be lost.
        kOnTheFeedThread,
        // Each line handed to a thread of its own and written at once: for a live scan,
        // where the feed must never wait; lines the writer cannot take in time are counted
        // as dropped.
        kOnItsOwnThread,
    };

    // `out` must outlive the tap. A report of a known sensor gets the reading of the report's
    // analysis, which the feed makes with the program's keys.
    JsonLinesTap(std::FILE* out, Writing writing);
    ~JsonLinesTap() override;

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override;

    // Writes every line taken so far. False when a write failed, now or before.
    bool Finish();

private:
    void Write(std::string_view text);
    static void AddIdentity(JsonBuffer& out, ReportAnalysis& analysis);

    std::FILE* out_;
    JsonBuffer pending_;  // kOnTheFeedThread: lines not yet written
    JsonBuffer line_;     // kOnItsOwnThread: the line being made
    uint64_t seen_ = 0;
    bool failed_ = false;  // written by the worker's thread before Finish reads it
    std::unique_ptr<BoundedQueueWorker<std::string>> worker_;
};

}  // namespace quorrel
