// SPDX-License-Identifier: GPL-3.0-or-later
// A gateway's per-advertiser distance in the room-presence convention that Home Assistant's
// MQTT Room integration reads. The gateway publishes it itself (--mqtt-rooms), so it lives
// with the rest of publishing; the console's room presence builds on the same JSON writer.
#pragma once

#include <cstdint>
#include <string>

#include "publish/outgoing_message.h"

namespace quorrel {

// The distance estimated from `rssi`, in metres to the centimetre, as the double nearest to
// that decimal, so that JSON shows "2.51" and not the binary neighbour of 2.51 the estimate's
// own rounding leaves.
double DistanceMetres(int32_t rssi);

// "<prefix>/rooms/<gateway>": Home Assistant's MQTT Room integration subscribes to
// "<prefix>/rooms/+" and takes the last level as the room.
std::string RoomPresenceTopic(const std::string& prefix, const std::string& gateway);

// {"id":"AA:BB:..","name":"..","distance":1.23}: the integration matches `id` against its
// device_id and compares `distance` across rooms. `name` is left out when unknown. Not
// retained: a distance is news only while it is fresh.
OutgoingMessage RoomPresenceMessage(const std::string& prefix, const std::string& gateway,
                                    const std::string& address, const std::string& name,
                                    int32_t rssi);

}  // namespace quorrel
