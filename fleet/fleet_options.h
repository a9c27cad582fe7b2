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
    // reports are dropped and counted (FleetCounts::eventsDropped). Each gateway may fill
    // at most a quarter of it (GatewayInboxShare), so that one gateway flooding the broker
    // drops its own reports and leaves room for everyone else's.
    size_t inboxLimit = 2'000'000;

    // What the network can make the console keep, at most. Anyone who may publish on the
    // broker could otherwise make it remember any number of gateways and scanners, which it
    // never forgets (every scanner is a source of the feed, in captures and the history).
    // A real fleet stays far below each: one broker serves some hundreds of gateways, a
    // cluster some thousands, and a gateway has a few scanners. Beyond them messages and
    // reports are refused and counted, with one log line.
    size_t mostGateways = 10'000;
    // A gateway's scanners (and its BTtoMQTT messages, one source more): a USB bus takes
    // 127 devices, and no gateway runs more than a few.
    size_t mostSourcesPerGateway = 64;
    size_t mostSources = 65'536;
};

// The reports one gateway may have waiting in the inbox: a quarter of inboxLimit (at least
// one).
size_t GatewayInboxShare(const FleetOptions& options);

// Whether `gateway` is one the options take.
bool TakesGateway(const FleetOptions& options, const std::string& gateway);

}  // namespace quorrel
