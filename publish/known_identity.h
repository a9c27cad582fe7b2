// SPDX-License-Identifier: GPL-3.0-or-later
// What publishing knows of the user's known devices: their names and their alerts' rules, for
// the topics, the Home Assistant entities and the alerts' messages. Plain copies, so that the
// publishing thread shares nothing with the feed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorrel {

struct KnownIdentity {
    std::string name;                 // the device's section in the devices file
    std::vector<std::string> alerts;  // each rule as written, in the file's order
};

// One alert of a known device that started or ended, as publishing takes it.
struct PublishedAlert {
    size_t device = 0;  // index into PublishOptions::identities
    size_t rule = 0;    // index into that identity's alerts
    bool started = true;
    int64_t atUs = 0;  // Unix time in microseconds
    std::optional<double> value;
    std::string address;  // last heard from; empty if never
};

}  // namespace quorrel
