// SPDX-License-Identifier: GPL-3.0-or-later
// One message for the broker, as every kind of publishing builds it.
#pragma once

#include <string>

namespace quorrel {

struct OutgoingMessage {
    std::string topic;
    std::string payload;
    bool retain = false;
    // -1: the QoS the options chose. The raw reports go at QoS 1 whatever was chosen, since
    // a console counts them one by one.
    int qos = -1;
};

}  // namespace quorrel
