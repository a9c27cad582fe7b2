// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/console_presence.h"

#include <unistd.h>

#include <cstring>
#include <optional>

#include "publish/advertiser_message.h"

namespace quorrel {

namespace {

// The discovery sensor's name: the advertiser's own as the table knows it, else its address.
std::string TitleOf(const SightingTable& table, const std::string& address) {
    if (std::optional<size_t> row = table.Find(address)) {
        const char* name = table[*row].name;
        const size_t length = strnlen(name, sizeof table[*row].name);
        if (length > 0 && name[0] != '\0')
            return std::string(name, length);
    }
    return address;
}

}  // namespace

PublishOptions OwnPresencePublishing(const PublishOptions& fleetConnection) {
    PublishOptions options = fleetConnection;
    // The subscriber's client id is quorrel-console-<pid>; the broker would take a second
    // client of that id for the first and disconnect it.
    options.clientId = "quorrel-presence-" + std::to_string(getpid());
    options.gateway.clear();
    options.raw = false;
    options.rooms = false;
    CompleteDefaults(options);
    options.stateTopic = options.prefix + "/console/" + options.gateway + "/LWT";
    return options;
}

PresenceTopics PresenceTopicsOf(const PublishOptions& publishing) {
    PresenceTopics topics;
    topics.prefix = publishing.prefix;
    topics.discoveryPrefix = publishing.discoveryPrefix;
    topics.availabilityTopic = GatewayStateTopic(publishing);
    return topics;
}

void PublishPresence(ConsoleRooms& rooms, const SightingTable& table, Publisher& publisher) {
    const PresenceTopics topics = PresenceTopicsOf(publisher.options());
    rooms.OnChanges([topics, &table, &publisher](const std::vector<RoomChange>& changes) {
        for (const RoomChange& change : changes) {
            if (!topics.discoveryPrefix.empty())
                publisher.SubmitMessage(PresenceDiscoveryMessage(topics, change.address,
                                                                 TitleOf(table, change.address)),
                                        true);
            publisher.SubmitMessage(PresenceMessage(topics.prefix, change.address,
                                                    {change.room, change.sinceUs, change.rssi}));
        }
    });
}

}  // namespace quorrel
