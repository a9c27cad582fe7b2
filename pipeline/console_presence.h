// SPDX-License-Identifier: GPL-3.0-or-later
// The console's room of each advertiser on the broker: every room change goes out, retained,
// on <prefix>/presence/<ADDRESS>, and with a discovery prefix Home Assistant gets a sensor of
// the room once per advertiser and connection.
//
// The messages go through a Publisher's bounded, counted queue, so a broker away never holds
// up the console's thread. When the console publishes its own scanners (--mqtt), the rooms go
// through that publisher, to that broker; otherwise the console has a publisher of its own on
// the broker it takes the fleet from. That one says "online" on <prefix>/console/<host>/LWT,
// which no console takes for a gateway's state (<prefix>/<gateway>/LWT has one level less),
// so that it never shows in another console's list of gateways.
#pragma once

#include <memory>
#include <string>

#include "pipeline/console_rooms.h"
#include "publish/publish_options.h"
#include "publish/publisher.h"
#include "rooms/presence_messages.h"
#include "sightings/sighting_table.h"

namespace quorrel {

// The options of the console's own presence publisher, from the connection it takes the
// fleet with: the same broker, login and prefix, a client id and a state topic of its own.
PublishOptions OwnPresencePublishing(const PublishOptions& fleetConnection);

// The topics of presence published through `publishing`'s options: its prefix, its discovery
// prefix, and its state topic as the sensors' availability.
PresenceTopics PresenceTopicsOf(const PublishOptions& publishing);

// Hands every change of `rooms` to `publisher`; `table` names the advertisers in the
// discovery configs. All three must outlive `rooms`' handlers.
void PublishPresence(ConsoleRooms& rooms, const SightingTable& table, Publisher& publisher);

}  // namespace quorrel
