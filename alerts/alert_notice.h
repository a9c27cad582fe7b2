// SPDX-License-Identifier: GPL-3.0-or-later
// One alert as it reaches the user: which known device, which of its rules, whether the
// condition started or ended, when, and the value that crossed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorrel {

struct AlertNotice {
    std::string device;    // the known device's name, its section in the devices file
    std::string rule;      // as written: "tempc > -15 for 300"
    std::string quantity;  // "rssi", "tempc", ...; empty for appears and leaves
    bool started = true;   // false: the condition ended
    int64_t atUs = 0;      // on the reports' clock, since 1970
    std::optional<double> value;
    std::string address;  // the address it was last heard from; empty if never
    // Where the rule is: the device's place among the known devices, the rule's among its
    // alerts (a device's entities are numbered by it).
    size_t deviceIndex = 0;
    size_t ruleIndex = 0;
};

// "2026-12-18T07:20:00.000Z freezer: tempc > -15 for 300: started (tempc -14.2)", as the
// command line prints it.
std::string AlertLine(const AlertNotice& notice);

}  // namespace quorrel
