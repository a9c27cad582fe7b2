// SPDX-License-Identifier: GPL-3.0-or-later
// Replays a capture into the report feed, through the same path as a live scanner: each of
// the capture's sources becomes a replay source of the feed, each report arrives at the
// time the capture gives it (or now, when it gives none).
#pragma once

#include <cstdint>
#include <vector>

#include "capture/capture_types.h"
#include "feed/report_feed.h"

namespace quorrel {

class FeedReplaySink : public CaptureSink {
public:
    explicit FeedReplaySink(ReportFeed& feed) : feed_(feed) {}

    void OnSource(uint32_t index, const CaptureSource& source) override;
    void OnReport(const CaptureReport& report) override;

    // The reports handed to the feed: those of a source the capture announced.
    uint64_t replayed() const { return replayed_; }

private:
    ReportFeed& feed_;
    std::vector<const SourceInfo*> sources_;
    uint64_t replayed_ = 0;
};

}  // namespace quorrel
