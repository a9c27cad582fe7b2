// SPDX-License-Identifier: GPL-3.0-or-later
// Decides, report by report, whether an advertiser is published now, so that a busy room does
// not flood the broker but nothing that matters waits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "publish/publish_options.h"

namespace quorrel {

enum class PublishReason {
    kSkip,  // nothing new, and too soon for an update
    kNew,   // first report, or first after being reported away
    kNameChanged,
    kPayloadChanged,  // advertising data not seen in the last two payloads, or sensor values
                      // other than those last published
    kRssiMoved,       // by at least the delta since the last published RSSI
    kInterval,        // the RSSI differs and the minimum interval has passed
    kHeartbeat,       // the maximum interval has passed
};

struct Observation {
    std::string_view address;
    int32_t rssi = 0;
    int64_t timeUs = 0;
    std::string_view name;
    std::string_view advData;
    // The sensor values the advert carries, hashed; 0 when it carries none (a scan response,
    // an encrypted advert without its key, anything but a sensor).
    size_t valuesHash = 0;
};

class AdvertiserThrottle {
public:
    explicit AdvertiserThrottle(const ThrottleOptions& options) : options_(options) {}

    // Takes one report and tells whether (and why) to publish it. A published report becomes
    // the reference for the next decisions.
    PublishReason Observe(const Observation& report);

    // Advertisers last heard `awayUs` or more before `nowUs`: removed and returned, so that a
    // room of passing phones with changing addresses does not grow the table for ever.
    std::vector<std::string> TakeAway(int64_t nowUs);
    // Lets one advertiser go; false when it was not held.
    bool Forget(const std::string& address) { return advertisers_.erase(address) > 0; }

    // Whether the advertiser was heard within the away time (as of the last TakeAway).
    bool Holds(const std::string& address) const { return advertisers_.count(address) > 0; }

    size_t size() const { return advertisers_.size(); }

private:
    struct Advertiser {
        int64_t lastHeardUs = 0;
        int64_t lastPublishedUs = 0;
        int32_t publishedRssi = 0;
        std::string name;
        // Many advertisers alternate between two payloads (advertisement and scan response);
        // the last two seen count as known, so the alternation alone publishes nothing.
        size_t payloadHashes[2] = {0, 0};
        // A door opened, closed and opened again within the interval comes back to an advert
        // among the last two; its values, compared with those published, still tell.
        size_t publishedValues = 0;
    };

    PublishReason Decide(Advertiser& advertiser, const Observation& report, size_t payloadHash);

    ThrottleOptions options_;
    std::unordered_map<std::string, Advertiser> advertisers_;
};

// "new", "name", "payload", "rssi", "interval", "heartbeat" or "skip", for tests and logs.
const char* ReasonText(PublishReason reason);

}  // namespace quorrel
