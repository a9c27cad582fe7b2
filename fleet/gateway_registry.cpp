// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/gateway_registry.h"

namespace quorrel {

// Hands out gateway records and admits sources up to limits copied from the options at
// construction. Records are never erased, and an unordered_map keeps its elements in place when it
// grows, so the pointers from Take and Find stay valid as long as the registry.
GatewayRegistry::GatewayRegistry(const FleetOptions& options)
    : mostGateways_(options.mostGateways),
      mostSourcesPerGateway_(options.mostSourcesPerGateway),
      mostSources_(options.mostSources) {}

GatewayRecord* GatewayRegistry::Take(const std::string& gateway) {
    if (GatewayRecord* known = Find(gateway))
        return known;
    if (gateways_.size() >= mostGateways_)
        return nullptr;
    return &gateways_[gateway];
}

GatewayRecord* GatewayRegistry::Find(const std::string& gateway) {
    auto found = gateways_.find(gateway);
    return found == gateways_.end() ? nullptr : &found->second;
}

SourceAdmission GatewayRegistry::TakeSource(GatewayRecord& gateway, const std::string& source) {
    // Known sources come before both limits, so a full gateway or fleet keeps those it has.
    if (gateway.sources.count(source))
        return SourceAdmission::kTaken;
    if (gateway.sources.size() >= mostSourcesPerGateway_)
        return SourceAdmission::kBeyondGateway;
    if (sources_ >= mostSources_)
        return SourceAdmission::kBeyondAll;
    gateway.sources.insert(source);
    ++sources_;
    return SourceAdmission::kTaken;
}

}  // namespace quorrel
