#include "app/advertiser_tracker.h"

#include <algorithm>
#include <cstring>

namespace quorrel {

AdvertiserHistory& AdvertiserTracker::Watch(const std::string& address) {
    auto history = std::make_unique<AdvertiserHistory>();
    history->address = address;
    histories_.push_back(std::move(history));
    return *histories_.back();
}

void AdvertiserTracker::Unwatch(const AdvertiserHistory& history) {
    histories_.erase(std::remove_if(histories_.begin(), histories_.end(),
                                    [&](const auto& entry) { return entry.get() == &history; }),
                     histories_.end());
}

void AdvertiserTracker::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    if (histories_.empty() || !decoded.IsScan())
        return;
    for (const auto& history : histories_) {
        if (history->address != decoded.frame.addressText)
            continue;
        ++history->reports;
        history->points.push_back({double(report.arrivalUs) * 1e-6, decoded.frame.rssi});
        const uint8_t* adv = decoded.AdvData();
        const size_t size = decoded.AdvDataSize();
        if (history->latestAdv.size() != size ||
            (size && std::memcmp(history->latestAdv.data(), adv, size) != 0)) {
            history->latestAdv.assign(adv, adv + size);
            ++history->advVersion;
        }
    }
}

void AdvertiserTrackerTap::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    ++seen_;
    tracker_->OnReport(report, decoded);
}

TapCounts AdvertiserTrackerTap::Counts() const {
    return {"detail windows", seen_, 0};
}

}  // namespace quorrel
