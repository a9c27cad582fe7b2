// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/advertiser_throttle.h"

#include <cstdlib>
#include <functional>

namespace quorrel {

PublishReason AdvertiserThrottle::Observe(const Observation& report) {
    size_t payloadHash = std::hash<std::string_view>()(report.advData);
    auto [it, inserted] = advertisers_.try_emplace(std::string(report.address));
    Advertiser& advertiser = it->second;
    PublishReason reason = inserted ? PublishReason::kNew : Decide(advertiser, report, payloadHash);
    advertiser.lastHeardUs = report.timeUs;
    if (payloadHash != advertiser.payloadHashes[0]) {
        advertiser.payloadHashes[1] = advertiser.payloadHashes[0];
        advertiser.payloadHashes[0] = payloadHash;
    }
    if (!report.name.empty())
        advertiser.name = std::string(report.name);
    if (reason != PublishReason::kSkip) {
        advertiser.lastPublishedUs = report.timeUs;
        advertiser.publishedRssi = report.rssi;
        if (report.valuesHash != 0)
            advertiser.publishedValues = report.valuesHash;
    }
    return reason;
}

PublishReason AdvertiserThrottle::Decide(Advertiser& advertiser, const Observation& report,
                                         size_t payloadHash) {
    if (!report.name.empty() && report.name != advertiser.name)
        return PublishReason::kNameChanged;
    if (payloadHash != advertiser.payloadHashes[0] && payloadHash != advertiser.payloadHashes[1])
        return PublishReason::kPayloadChanged;
    if (report.valuesHash != 0 && report.valuesHash != advertiser.publishedValues)
        return PublishReason::kPayloadChanged;
    if (std::abs(report.rssi - advertiser.publishedRssi) >= options_.rssiDelta)
        return PublishReason::kRssiMoved;
    int64_t since = report.timeUs - advertiser.lastPublishedUs;
    if (since >= options_.maxIntervalUs)
        return PublishReason::kHeartbeat;
    if (since >= options_.minIntervalUs && report.rssi != advertiser.publishedRssi)
        return PublishReason::kInterval;
    return PublishReason::kSkip;
}

std::vector<std::string> AdvertiserThrottle::TakeAway(int64_t nowUs) {
    std::vector<std::string> away;
    for (auto it = advertisers_.begin(); it != advertisers_.end();) {
        if (nowUs - it->second.lastHeardUs >= options_.awayUs) {
            away.push_back(it->first);
            it = advertisers_.erase(it);
        } else {
            ++it;
        }
    }
    return away;
}

const char* ReasonText(PublishReason reason) {
    switch (reason) {
        case PublishReason::kSkip:
            return "skip";
        case PublishReason::kNew:
            return "new";
        case PublishReason::kNameChanged:
            return "name";
        case PublishReason::kPayloadChanged:
            return "payload";
        case PublishReason::kRssiMoved:
            return "rssi";
        case PublishReason::kInterval:
            return "interval";
        case PublishReason::kHeartbeat:
            return "heartbeat";
    }
    return "skip";
}

}  // namespace quorrel
