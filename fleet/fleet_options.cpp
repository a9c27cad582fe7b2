// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/fleet_options.h"

#include <algorithm>

namespace quorrel {

namespace {

// How many gateways flooding at once still leave room for the others.
constexpr size_t kGatewayShares = 4;

}  // namespace

bool TakesGateway(const FleetOptions& options, const std::string& gateway) {
    if (options.gateways.empty())
        return true;
    for (const std::string& taken : options.gateways) {
        if (taken == gateway)
            return true;
    }
    return false;
}

size_t GatewayInboxShare(const FleetOptions& options) {
    return std::max<size_t>(1, options.inboxLimit / kGatewayShares);
}

}  // namespace quorrel
