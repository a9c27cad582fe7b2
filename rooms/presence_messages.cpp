// SPDX-License-Identifier: GPL-3.0-or-later
#include "rooms/presence_messages.h"

#include <cmath>
#include <ctime>

#include "publish/json_text.h"
#include "publish/room_presence.h"
#include "publish/topic_level.h"

namespace quorrel {

// Turns a presence into retained messages: a topic, a JSON payload and the retain flag. Both kinds
// of presence message take their payload from PresenceJson, and PresenceTopic gives the topic for
// them as well as the state topic named in the discovery config, so the config points to where the
// presence is published only if both are given the same address or name. Nothing is kept between
// calls.
std::string IsoUtcText(int64_t timeUs) {
    // Floor division, so that a moment before 1970 still names the second it falls in.
    int64_t seconds = timeUs / 1'000'000 - (timeUs % 1'000'000 < 0 ? 1 : 0);
    // For -1'500'000 the quotient is -1 and the remainder negative, so seconds becomes -2 and the
    // text reads 1969-12-31T23:59:58Z.
    std::time_t time = std::time_t(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string PresenceTopic(const std::string& prefix, const std::string& address) {
    return prefix + "/presence/" + AddressTopicLevel(address);
}

namespace {

// `address` names a known device's latest address, after its identity; empty for the rest.
std::string PresenceJson(const std::string& id, const std::string& address,
                         const Presence& presence) {
    // Readers of the JSON can count on "id", "room" and "since" being there; the other fields
    // depend on the arguments.
    JsonObjectWriter json;
    json.Text("id", id);
    if (!address.empty())
        json.Text("identity", id).Text("address", address);
    // An empty room leaves out the RSSI and distance, even if the presence carries an RSSI.
    if (presence.room.empty()) {
        json.Text("room", kNotHome);
    } else {
        json.Text("room", presence.room);
        if (presence.rssi) {
            // lround takes halves away from zero, so -61.5 becomes -62. The distance is computed
            // from this rounded value, so the two published figures agree with each other.
            const auto rssi = int32_t(std::lround(*presence.rssi));
            json.Integer("rssi", rssi).Number("distance", DistanceMetres(rssi));
        }
    }
    json.Text("since", IsoUtcText(presence.sinceUs));
    return json.Finish();
}

}  // namespace

std::string PresencePayload(const std::string& address, const Presence& presence) {
    return PresenceJson(address, {}, presence);
}

OutgoingMessage PresenceMessage(const std::string& prefix, const std::string& address,
                                const Presence& presence) {
    return {PresenceTopic(prefix, address), PresencePayload(address, presence), true};
}

OutgoingMessage IdentityPresenceMessage(const std::string& prefix, const std::string& name,
                                        const std::string& address, const Presence& presence) {
    return {PresenceTopic(prefix, name), PresenceJson(name, address, presence), true};
}

OutgoingMessage PresenceDiscoveryMessage(const PresenceTopics& topics, const std::string& address,
                                         const std::string& title) {
    // The same level goes into the object id and the device identifier, while the state topic
    // below is built from the address itself.
    const std::string level = DiscoveryIdText(AddressTopicLevel(address));
    const std::string object = "quorrel_" + level + "_room";
    const std::string stateTopic = PresenceTopic(topics.prefix, address);
    // The same identifiers as the gateways' RSSI sensors, so Home Assistant shows the room
    // beside them on one device.
    const std::string device = JsonObjectWriter()
                                   .Raw("identifiers", "[" + JsonQuoted("quorrel_" + level) + "]")
                                   .Text("name", title)
                                   .Finish();
    JsonObjectWriter json;
    json.Text("name", title + " room")
        .Text("unique_id", object)
        .Text("state_topic", stateTopic)
        .Text("json_attributes_topic", stateTopic)
        .Text("value_template", "{{ value_json.room }}")
        .Text("icon", "mdi:home-map-marker");
    // With the key left out, Home Assistant treats the sensor as always available; an empty topic
    // is therefore not written.
    if (!topics.availabilityTopic.empty())
        json.Text("availability_topic", topics.availabilityTopic);
    json.Raw("device", device);
    return {topics.discoveryPrefix + "/sensor/" + object + "/config", json.Finish(), true};
}

}  // namespace quorrel
