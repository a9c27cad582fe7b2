// SPDX-License-Identifier: GPL-3.0-or-later
// The known devices on the broker: a topic per identity with its latest report, its presence,
// its alerts' states, the alerts as they start and end, and their Home Assistant entities (a
// device tracker and a binary sensor per alert on one device per identity).
#pragma once

#include <string>

#include "publish/advertiser_report.h"
#include "publish/known_identity.h"
#include "publish/outgoing_message.h"
#include "publish/publish_options.h"

namespace quorrel {

// "<prefix>/<gateway>/quorrel/devices/<name as a topic level>": the identity's latest report.
std::string IdentityTopic(const PublishOptions& options, const std::string& name);
// ".../presence": "home" or "not_home", retained.
std::string PresenceTopic(const PublishOptions& options, const std::string& name);
// ".../alerts/<index>": "ON" or "OFF", retained.
std::string AlertStateTopic(const PublishOptions& options, const std::string& name, size_t rule);
// "<prefix>/<gateway>/quorrel/alerts": one message per alert as it starts and as it ends.
std::string AlertsTopic(const PublishOptions& options);

// {"identity":..,"id":address,"rssi":..,"time":..,<values>}: what the report says of it.
std::string IdentityPayload(const std::string& name, const AdvertiserReport& report);
// {"device":..,"alert":rule,"state":"on"|"off","time":..,"value":..,"address":..}.
std::string AlertPayload(const KnownIdentity& identity, const PublishedAlert& alert);

// The retained discovery configs: the identity's device tracker, and one alert's binary sensor.
OutgoingMessage TrackerDiscoveryMessage(const PublishOptions& options,
                                        const KnownIdentity& identity);
OutgoingMessage AlertDiscoveryMessage(const PublishOptions& options, const KnownIdentity& identity,
                                      size_t rule);

}  // namespace quorrel
