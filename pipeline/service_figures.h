// SPDX-License-Identifier: GPL-3.0-or-later
// The figures a long-running program (a gateway, a console, a window left on a desk) gives of
// itself now and then: how long it runs, how busy it is, what it keeps, and whether any queue
// between a producer that never waits and a slower consumer is filling or has dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fleet/fleet_subscriber.h"

namespace quorrel {

// One bounded queue: what waits in it now, the most it holds, and what it dropped so far.
struct QueueFigures {
    std::string name;
    size_t depth = 0;
    size_t bound = 0;
    uint64_t dropped = 0;
};

// What a console took from the broker.
struct FleetFigures {
    FleetCounts counts;
    size_t gateways = 0;  // gateways heard of since the console started
    size_t gatewaysOnline = 0;
};

struct ServiceFigures {
    int64_t timeUs = 0;  // when they were gathered, Unix time
    int64_t uptimeSeconds = 0;
    uint64_t reports = 0;  // taken by the feed since the start
    // Reports taken per second since the previous gathering (since the start for the first).
    double reportsPerSecond = 0;
    size_t advertisers = 0;  // in the sighting table
    size_t records = 0;      // record rows kept
    std::optional<uint64_t> residentBytes;
    std::vector<QueueFigures> queues;
    std::optional<FleetFigures> fleet;  // only for a console
};

// The retained status message's payload, one compact JSON object (docs/fleet.md lists its
// members).
std::string ServiceFiguresJson(const ServiceFigures& figures);

// One line for a service manager's status ("12.5 reports/s, 37 advertisers, 4410 records,
// 48.2 MB; 2 dropped by mqtt").
std::string ServiceFiguresLine(const ServiceFigures& figures);

}  // namespace quorrel
