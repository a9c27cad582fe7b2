// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_status.h"

namespace quorrel {

// Turns the publisher's status into the one-line text, with the link state as a lower-case word.
const char* LinkStateText(LinkState state) {
    switch (state) {
        case LinkState::kConnecting:
            return "connecting";
        case LinkState::kConnected:
            return "connected";
        // A failed attempt and a dropped link share this word.
        case LinkState::kRetrying:
            return "disconnected";
        case LinkState::kStopped:
            return "stopped";
    }
    return "";
}

std::string StatusText(const PublishStatus& status) {
    // Both kinds of loss are summed: 3 messages and 2 reports read "5 dropped".
    return "MQTT " + status.broker + " " + LinkStateText(status.state) + ", " +
           std::to_string(status.queued) + " queued, " +
           std::to_string(status.dropped + status.reportsDropped) + " dropped";
}

}  // namespace quorrel
