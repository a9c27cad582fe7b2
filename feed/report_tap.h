// SPDX-License-Identifier: GPL-3.0-or-later
// A consumer of every report the feed takes: captures, history, publishing, detail windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include <utility>

#include "decode/decoded_report.h"
#include "feed/feed_report.h"

namespace quorrel {

// What a tap has seen and what it had to drop because its own thread fell behind.
struct TapCounts {
    TapCounts() = default;
    // The counts of a tap without a queue of its own, or before its queue is filled in.
    TapCounts(std::string name, uint64_t seen, uint64_t dropped)
        : name(std::move(name)), seen(seen), dropped(dropped) {}

    std::string name;
    uint64_t seen = 0;
    uint64_t dropped = 0;
    // The queue in front of a tap's own thread, for the status a long-running program
    // publishes: its short name ("history", "capture", "json"), the reports waiting in it now
    // and the most it holds. Empty and 0 for a tap that works on the feed's thread.
    std::string queue;
    size_t queued = 0;
    size_t bound = 0;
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
