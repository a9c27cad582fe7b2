// SPDX-License-Identifier: GPL-3.0-or-later
// Topics and payloads in the convention of BLE-to-MQTT gateways, so that Home Assistant,
// Node-RED and Theengs-style decoders read them without anything of ours.
#pragma once

#include <string>

#include "publish/ad_fields.h"
#include "publish/advertiser_report.h"
#include "publish/outgoing_message.h"
#include "publish/publish_options.h"
#include "publish/topic_level.h"

namespace quorrel {

// "<prefix>/<gateway>/BTtoMQTT/<ADDRESS without colons>".
std::string AdvertiserTopic(const PublishOptions& options, const std::string& address);

// "<prefix>/<gateway>/LWT" (or the options' own state topic): "online" while connected,
// "offline" as the will and at the end.
std::string GatewayStateTopic(const PublishOptions& options);

// The name a message shows: the report's own, else the one the table knows.
std::string DisplayName(const AdvertiserReport& report, const AdFields& fields);

// {"id":..., "rssi":..., "name":..., "manufacturerdata":..., ...}: the gateway fields where
// the report has them, then ours (distance, count, remark, beacon identity, scanner), and for
// a known sensor its "brand", "model" and values under their keys ("tempc":21.7, "open":true).
std::string AdvertiserPayload(const AdvertiserReport& report, const AdFields& fields);

// Whether a sensor value goes into the payload under its key: not when the key names one of
// the gateway's own fields ("count", "txpower", "major", ...), which keep their meaning.
bool PayloadCarriesValue(const SensorValue& value);

// {"id":..., "state":"offline"} for an advertiser not heard for a while.
std::string AwayPayload(const std::string& address);

// A retained Home Assistant discovery config: an RSSI sensor for one advertiser, with the
// whole message as its attributes and the gateway's state as its availability.
OutgoingMessage DiscoveryMessage(const PublishOptions& options, const std::string& address,
                                 const std::string& title);

}  // namespace quorrel
