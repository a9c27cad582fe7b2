// SPDX-License-Identifier: GPL-3.0-or-later
// Where the broker is: the scheme, host and port of an mqtt:// or mqtts:// URL.
#pragma once

#include <string>

namespace quorrel {

struct BrokerAddress {
    bool tls = false;
    std::string host;
    int port = 1883;
    std::string username;  // the URL's user part, if it has one
};

// Reads "mqtt://host[:port]" (default port 1883) or "mqtts://host[:port]" (8883), with an
// optional "user@" before the host. Returns an empty text on success, else what is wrong.
// A password in the URL is refused: it would show in the process list and in shell history.
std::string ParseBrokerUrl(const std::string& url, BrokerAddress& address);

// "host:port", with brackets around an IPv6 address, for messages.
std::string BrokerText(const BrokerAddress& address);

}  // namespace quorrel
