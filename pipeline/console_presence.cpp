// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/console_presence.h"

#include <unistd.h>

#include <cstring>
#include <optional>

#include "publish/advertiser_message.h"

namespace quorrel {

namespace {

// The discovery sensor's name: the advertiser's own as the table knows it, else the address
// of a beacon. Empty for the rest, as the gateways announce them: nameless advertisers are
// mostly phones and laptops with addresses that change every quarter of an hour, and a sensor
// for each would bury Home Assistant's list of entities.
std::string TitleOf(const SightingTable& table, const std::string& address) {
    std::optional<size_t> row = table.Find(address);
    if (!row)
        return {};
    const char* name = table[*row].name;
    const size_t length = strnlen(name, sizeof table[*row].name);
    if (length > 0)
        return std::string(name, length);
    return table[*row].isBeacon ? address : std::string();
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
            // A known device goes by its name, whatever address it uses now.
            const std::string title =
                change.known ? change.address : TitleOf(table, change.address);
            if (!topics.discoveryPrefix.empty() && !title.empty())
                publisher.SubmitMessage(PresenceDiscoveryMessage(topics, change.address, title),
                                        true);
            const Presence presence{change.room, change.sinceUs, change.rssi};
            publisher.SubmitMessage(change.known
                                        ? IdentityPresenceMessage(topics.prefix, change.address,
                                                                  change.latestAddress, presence)
                                        : PresenceMessage(topics.prefix, change.address, presence));
        }
    });
    // A forgotten advertiser without a name (nor a beacon's identity) leaves no retained
    // message behind: the broker would otherwise keep one for every random address that ever
    // passed. A named one keeps its last "not_home", which is what Home Assistant should show.
    rooms.OnForgotten([topics, &table, &publisher](const std::vector<std::string>& addresses) {
        for (const std::string& address : addresses) {
            if (TitleOf(table, address).empty())
                publisher.SubmitMessage(
                    {PresenceTopic(topics.prefix, address), std::string(), true, 1});
        }
    });
}

}  // namespace quorrel
