// SPDX-License-Identifier: GPL-3.0-or-later
// A BTtoMQTT message of any gateway (ours without --mqtt-raw, or another maker's) turned back
// into the scan reports a scanner would have sent, as the adapter source does with what BlueZ
// tells: address, RSSI, name, manufacturer data, service data and TX power become AD
// structures again. What such a message leaves out (flags, UUID lists, a second service data)
// is lost, so these reports are close to the advert, not exact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorrel {

// The reports for one message's payload. Empty, with no problem, for a message that carries
// no sighting (an advertiser reported gone, a message without RSSI); empty with a problem for
// a payload that is no JSON object or has no address.
std::vector<std::vector<uint8_t>> ScanReportsFromGatewayJson(const std::string& payload,
                                                             std::string& problem);

}  // namespace quorrel
