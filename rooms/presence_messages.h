// SPDX-License-Identifier: GPL-3.0-or-later
// The messages of room presence: the console's retained room of each advertiser with its Home
// Assistant discovery config. A gateway's per-advertiser distance in the convention of Home
// Assistant's MQTT Room integration is publishing's (publish/room_presence.h).
#pragma once

#include <cstdint>
#include <string>

#include "publish/outgoing_message.h"
#include "rooms/room_choice.h"

namespace quorrel {

// The room of an advertiser no gateway hears: the state Home Assistant's own room presence
// shows for it.
inline constexpr char kNotHome[] = "not_home";

struct PresenceTopics {
    std::string prefix = "home";
    std::string discoveryPrefix = "homeassistant";
    std::string availabilityTopic;  // the console's state topic; empty: always available
};

// "2026-05-01T12:00:00Z": whole seconds, UTC.
std::string IsoUtcText(int64_t timeUs);

// "<prefix>/presence/<ADDRESS without colons>".
std::string PresenceTopic(const std::string& prefix, const std::string& address);

// {"id":"AA:BB:..","room":"kitchen","rssi":-61,"distance":1.23,"since":"..."}; the RSSI is
// the smoothed one rounded to a whole dB and the distance is estimated from it. Without a
// room: {"id":..,"room":"not_home","since":..}.
std::string PresencePayload(const std::string& address, const Presence& presence);

// The payload on the presence topic, retained: a subscriber learns the room at once.
OutgoingMessage PresenceMessage(const std::string& prefix, const std::string& address,
                                const Presence& presence);

// A known device's room, on "<prefix>/presence/<name as a topic level>" whatever address it
// uses now: {"id":"phone","identity":"phone","address":"4B:..","room":..,...,"since":..}.
OutgoingMessage IdentityPresenceMessage(const std::string& prefix, const std::string& name,
                                        const std::string& address, const Presence& presence);

// A retained discovery config at "<discovery>/sensor/quorrel_<ADDRESS>_room/config": a
// sensor whose state is the room and whose attributes are the whole presence message, on the
// same device as the gateways' RSSI sensors of the advertiser.
OutgoingMessage PresenceDiscoveryMessage(const PresenceTopics& topics, const std::string& address,
                                         const std::string& title);

}  // namespace quorrel
