// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/room_presence.h"

#include <cmath>

#include "publish/json_text.h"
#include "sightings/distance_text.h"

namespace quorrel {

double DistanceMetres(int32_t rssi) {
    return std::nearbyint(RssiToDistance(rssi) * 100) / 100;
}

std::string RoomPresenceTopic(const std::string& prefix, const std::string& gateway) {
    return prefix + "/rooms/" + gateway;
}

OutgoingMessage RoomPresenceMessage(const std::string& prefix, const std::string& gateway,
                                    const std::string& address, const std::string& name,
                                    int32_t rssi) {
    JsonObjectWriter json;
    json.Text("id", address);
    if (!name.empty() && name.front() != '\0')
        json.Text("name", name);
    json.Number("distance", DistanceMetres(rssi));
    return {RoomPresenceTopic(prefix, gateway), json.Finish(), false};
}

}  // namespace quorrel
