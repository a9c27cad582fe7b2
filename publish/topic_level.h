// SPDX-License-Identifier: GPL-3.0-or-later
// Texts made safe for an MQTT topic level and for a Home Assistant discovery id. They need no
// Qt, so that the console's room presence builds the same levels as the gateways' messages.
#pragma once

#include <string>

namespace quorrel {

// The address as a topic level: colons removed, and anything a topic level cannot hold
// (wildcards, separators, control characters, non-ASCII) replaced by '_'.
std::string AddressTopicLevel(const std::string& address);

// Discovery ids allow only letters, digits, '_' and '-'; anything else becomes '_'.
std::string DiscoveryIdText(const std::string& text);

}  // namespace quorrel
