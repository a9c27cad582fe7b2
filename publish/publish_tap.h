// SPDX-License-Identifier: GPL-3.0-or-later
// The feed's way to the broker: copies each scan report, with what the sighting table knows
// of its advertiser, into the publisher's queue.
//
// The publisher has a thread of its own with a Qt event loop (libmosquitto's socket runs in
// it), so this tap hands reports straight to it rather than through a BoundedQueueWorker,
// whose plain thread has no event loop: the queue is as bounded and never waits either.
#pragma once

#include <memory>

#include "feed/report_tap.h"
#include "publish/advertiser_report.h"
#include "publish/publisher.h"
#include "sightings/sighting_table.h"

namespace quorrel {

// What the publisher gets of a scan report: its address, RSSI and advertising data, the
// fields and the sensor reading of the report's analysis, and what `table` knows of its
// advertiser after the report.
AdvertiserReport PublishedCopy(const FeedReport& report, const DecodedReport& decoded,
                               const SightingTable& table);

class PublishTap : public ReportTap {
public:
    // `table` is the one the session updates before the tap is called; it must outlive the
    // tap. The publisher starts at once. A sensor's values are those of the report's analysis,
    // which the feed reads with the program's keys.
    PublishTap(const PublishOptions& options, const SightingTable& table);
    ~PublishTap() override;

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override;
    void OnForgotten(const std::vector<std::string>& addresses) override;

    Publisher& publisher() { return *publisher_; }

private:
    const SightingTable& table_;
    bool raw_ = false;
    std::unique_ptr<Publisher> publisher_;
    uint64_t seen_ = 0;
};

}  // namespace quorrel
