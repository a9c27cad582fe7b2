// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/fleet_options.h"

#include <algorithm>

namespace quorrel {

namespace {

// Each gateway may fill a quarter of the inbox: three flooding at once still leave a quarter
// for the others, and one gateway's backlog after a console's restart (a kept session) still
// has 500,000 reports of room, minutes of a busy gateway.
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
