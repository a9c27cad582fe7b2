// SPDX-License-Identifier: GPL-3.0-or-later
// A BTtoMQTT message of any gateway (ours without --mqtt-raw, or another maker's) turned back
// into the scan reports a scanner would have sent, as the adapter source does with what BlueZ
// tells: address, RSSI, name, manufacturer data, service data and TX power become AD
// structures again. What such a message leaves out (flags, UUID lists, a second service data)
// is lost, so these reports are close to the advert, not exact.
//
// Anyone may publish on the broker, so every field is checked before it is used: a message
// that is no JSON object, or has no address, cannot be read; a field of the wrong type or
// with a value no advertiser or radio can give (an RSSI of 1e308, a name longer than a
// device name can be) refuses the whole message rather than making up a report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorrel {

// The longest message read: an advertiser's message is some hundreds of bytes, and the
// longest fields it can carry (a name and two AD structures' data as hex) stay below 2 KiB.
// Longer ones are refused before they are parsed, which also bounds their nesting.
inline constexpr size_t kLongestGatewayJson = 16 * 1024;
// A device name holds at most 248 bytes (the GAP Device Name characteristic).
inline constexpr size_t kLongestAdvertisedName = 248;
// An AD structure's length byte counts its type too: its data holds at most 254 bytes.
inline constexpr size_t kLongestAdStructureData = 254;

struct GatewayJsonReading {
    // The reports for the message. Empty, with no problem, for a message that carries no
    // sighting (an advertiser reported gone, a message without RSSI).
    std::vector<std::vector<uint8_t>> reports;
    // Why the message gives no report; empty when it was read.
    std::string problem;
    // With a problem: true when the message could not be read at all, false when it was
    // read and a field of it is impossible.
    bool unreadable = false;
};

GatewayJsonReading ReadGatewayJson(const std::string& payload);

}  // namespace quorrel
