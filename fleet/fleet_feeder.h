// SPDX-License-Identifier: GPL-3.0-or-later
// The feed's side of the console: each gateway's scanner becomes a source of kind "gateway"
// named "<gateway>/<scanner>" (a gateway's BTtoMQTT messages: "<gateway>"), every report
// goes into the feed with its own arrival time, and gateways coming and going are logged.
// Runs on the feed's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "feed/report_feed.h"
#include "fleet/fleet_subscriber.h"

namespace quorrel {

class FleetFeeder {
public:
    using Log = std::function<void(const std::string&)>;
    // A gateway came online or went offline, with the time the console learnt it.
    using GatewayState =
        std::function<void(const std::string& gateway, bool online, int64_t timeUs)>;
    // `log` takes the gateways' comings and goings and the link's notes.
    FleetFeeder(ReportFeed& feed, Log log);

    void Apply(const FleetEvent* events, size_t count);
    void OnGatewayState(GatewayState handler) { gatewayState_ = std::move(handler); }

    // Every gateway heard of, with whether it is online now.
    const std::map<std::string, bool>& gateways() const { return gateways_; }

private:
    const SourceInfo& SourceOf(const std::string& gateway, const std::string& scanner);
    void ApplyBatch(const FleetEvent& event);
    void Heard(const std::string& gateway);
    void SetOnline(const std::string& gateway, bool online);

    ReportFeed& feed_;
    Log log_;
    GatewayState gatewayState_;
    std::unordered_map<std::string, const SourceInfo*> sources_;
    std::map<std::string, bool> gateways_;
    std::vector<const SourceInfo*> batchSources_;  // reused by every batch
};

// "<gateway>/<scanner>", or "<gateway>" for reports rebuilt from its BTtoMQTT messages.
std::string GatewaySourceName(const std::string& gateway, const std::string& scanner);

}  // namespace quorrel
