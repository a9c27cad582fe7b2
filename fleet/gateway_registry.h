// SPDX-License-Identifier: GPL-3.0-or-later
// What the console remembers of each gateway it has heard from: its raw mark, its state, its
// latest batches and the scanners whose reports it takes. All of it stays within the bounds
// of FleetOptions, so that a client publishing under a million gateway names, or a batch
// naming 65,535 scanners, cannot grow the console without end. Gateways and scanners are
// never forgotten: each scanner is a source of the feed for as long as the console runs.
// Used on the subscriber's network thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "fleet/fleet_options.h"
#include "fleet/recent_batches.h"

namespace quorrel {

struct GatewayRecord {
    bool raw = false;            // its quorrel/raw mark is set: its BTtoMQTT messages are skipped
    std::optional<bool> online;  // as its latest state message said
    std::unique_ptr<RecentBatches> recentBatches;  // made with its first batch
    // Its scanners whose reports are taken; "" stands for its BTtoMQTT messages.
    std::unordered_set<std::string> sources;
    uint32_t said = 0;  // the refusals already logged for it, as the subscriber's bits
};

enum class SourceAdmission { kTaken, kBeyondGateway, kBeyondAll };

class GatewayRegistry {
public:
    explicit GatewayRegistry(const FleetOptions& options);

    // The gateway's record, made on first use; null once the console keeps as many
    // gateways as it may and this is another one.
    GatewayRecord* Take(const std::string& gateway);
    // The record of a gateway already kept, else null.
    GatewayRecord* Find(const std::string& gateway);
    // Whether the reports of the gateway's `source` are taken. A source not yet taken is
    // taken while the gateway and the fleet are within their bounds on sources.
    SourceAdmission TakeSource(GatewayRecord& gateway, const std::string& source);

    size_t gateways() const { return gateways_.size(); }
    size_t sources() const { return sources_; }

private:
    size_t mostGateways_;
    size_t mostSourcesPerGateway_;
    size_t mostSources_;
    std::unordered_map<std::string, GatewayRecord> gateways_;
    size_t sources_ = 0;
};

}  // namespace quorrel
