// SPDX-License-Identifier: GPL-3.0-or-later
// The names the network gives the console: a gateway's, from its topics, and its scanners',
// from its raw batches. They become sources of the feed and appear in the log, the device
// list, captures and the history, so each must be text that shows as it is meant.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorrel {

// The longest name taken: what a raw batch can carry for a scanner, and beyond the 253
// characters of the longest host name, which is what a gateway is named after by default.
inline constexpr size_t kLongestFleetName = 255;

// Why `name` cannot name a gateway or a scanner, empty when it can: it must be UTF-8
// without control characters (MQTT's own rule for topics, which libmosquitto checks), at
// most kLongestFleetName bytes, and for a gateway not empty.
std::string GatewayNameProblem(std::string_view name);
std::string ScannerNameProblem(std::string_view name);

}  // namespace quorrel
