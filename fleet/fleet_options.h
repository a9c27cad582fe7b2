// SPDX-License-Identifier: GPL-3.0-or-later
// Where a console gathers the fleet from: the broker, how to log in, and which gateways.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "publish/publish_options.h"

namespace quorrel {

struct FleetOptions {
    // The broker, TLS files, user, password, protocol, keep-alive and the topic prefix; the
    // throttle, queue and gateway name mean nothing to a console.
    PublishOptions connection;
    // Gateways whose reports are taken; empty: all of them.
    std::vector<std::string> gateways;
    // With a fixed client id in `connection`: the broker keeps the subscriptions, and the
    // reports for them, while the console is away, so a restart loses nothing it still holds.
    bool keepSession = false;
    // Reports received and not yet taken by the feed, at most: some tens of seconds of a
    // large fleet's reports, so only a feed that has stopped for good reaches it. Beyond it
    // reports are dropped and counted (FleetCounts::eventsDropped).
    size_t inboxLimit = 2'000'000;
};

// Whether `gateway` is one the options take.
bool TakesGateway(const FleetOptions& options, const std::string& gateway);

}  // namespace quorrel
