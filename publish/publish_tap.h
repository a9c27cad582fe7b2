// SPDX-License-Identifier: GPL-3.0-or-later
// The feed's way to the broker: copies each scan report, with what the sighting table knows
// of its advertiser, into the publisher's queue.
//
// The publisher has a thread of its own with a Qt event loop (libmosquitto's socket runs in
// it), so this tap hands reports straight to it rather than through a BoundedQueueWorker,
// whose plain thread has no event loop: the queue is as bounded and never waits either.
#pragma once

#include <memory>

#include "dissect/sensors/sensor_keys.h"
#include "dissect/sensors/sensor_reader.h"
#include "feed/report_tap.h"
#include "publish/publisher.h"
#include "sightings/sighting_table.h"

namespace quorrel {

class PublishTap : public ReportTap {
public:
    // `table` is the one the session updates before the tap is called; it must outlive the
    // tap. The publisher starts at once. The keys of encrypted sensors come from the default
    // keys file; a problem with it is the publisher's first log line.
    PublishTap(const PublishOptions& options, const SightingTable& table);
    ~PublishTap() override;

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override;
    void OnForgotten(const std::vector<std::string>& addresses) override;

    Publisher& publisher() { return *publisher_; }

private:
    const SightingTable& table_;
    bool raw_ = false;
    SensorReader sensors_;
    std::unique_ptr<Publisher> publisher_;
    uint64_t seen_ = 0;
};

}  // namespace quorrel
