// Follows the advertisers whose detail windows are open: every report's time and RSSI and
// the latest advertising data. With no window open it only sees that nothing is watched, so a
// closed detail window costs the report path nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "feed/report_tap.h"

namespace quorrel {

struct RssiPoint {
    double seconds = 0;  // arrival, Unix time
    int rssi = 0;
};

struct AdvertiserHistory {
    std::string address;             // "6B:CD:FE:4D:AB:10"
    uint64_t reports = 0;            // since the history began
    std::vector<RssiPoint> points;   // one per report, in arrival order
    std::vector<uint8_t> latestAdv;  // the advertising data of the latest report
    uint64_t advVersion = 0;         // grows whenever latestAdv's bytes change
};

// Lives on the feed's thread (the GUI thread): the windows read the histories there too.
class AdvertiserTracker {
public:
    // Starts a history of `address` and returns it; it stays at that address until
    // Unwatch.
    AdvertiserHistory& Watch(const std::string& address);
    void Unwatch(const AdvertiserHistory& history);
    size_t watched() const { return histories_.size(); }

    void OnReport(const FeedReport& report, const DecodedReport& decoded);

private:
    std::vector<std::unique_ptr<AdvertiserHistory>> histories_;
};

// The tracker as a tap of the pipeline. The pipeline and the windows share the tracker, so
// neither needs to outlive the other.
class AdvertiserTrackerTap : public ReportTap {
public:
    explicit AdvertiserTrackerTap(std::shared_ptr<AdvertiserTracker> tracker)
        : tracker_(std::move(tracker)) {}
    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override;

private:
    std::shared_ptr<AdvertiserTracker> tracker_;
    uint64_t seen_ = 0;
};

}  // namespace quorrel
