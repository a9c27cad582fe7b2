// SPDX-License-Identifier: GPL-3.0-or-later
// A consumer of every report the feed takes: captures, history, publishing, detail windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "feed/feed_report.h"

namespace quorrel {

// What a tap has seen and what it had to drop because its own thread fell behind.
struct TapCounts {
    std::string name;
    uint64_t seen = 0;
    uint64_t dropped = 0;
};

class ReportTap {
public:
    virtual ~ReportTap() = default;
    // Called on the feed's thread for every report it takes, after the sighting table and the
    // views have taken it, so the tap may read the table here. It must not block: a tap that
    // writes to a disk or a network copies what it needs into a BoundedQueueWorker.
    virtual void OnReport(const FeedReport& report, const DecodedReport& decoded) = 0;
    virtual TapCounts Counts() const = 0;
    // The advertisers that left the sighting table because nobody heard them for the time
    // the program forgets after: a tap that keeps anything per advertiser lets it go now.
    // Called on the feed's thread, between reports.
    virtual void OnForgotten(const std::vector<std::string>& addresses) { (void)addresses; }
};

}  // namespace quorrel
