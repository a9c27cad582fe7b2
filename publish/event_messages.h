// SPDX-License-Identifier: GPL-3.0-or-later
// A sensor's events on the broker: each button press, dimmer turn and counter step as a
// message of its own beside the advertiser's, and a Home Assistant event entity per event key.
//
// Home Assistant gets `event` entities rather than device triggers: one config per key carries
// all its event types, the entity shows the latest event and its time, and automations trigger
// on it as on any entity; device triggers would need a config for every key and type, and show
// nothing.
#pragma once

#include <string>

#include "dissect/sensors/sensor_events.h"
#include "publish/advertiser_report.h"
#include "publish/outgoing_message.h"
#include "publish/publish_options.h"

namespace quorrel {

// "<advertiser topic>/event": beside the advertiser's own topic, so that those who read the
// advertisers' messages (`<prefix>/+/BTtoMQTT/+`) read no events as advertisers.
std::string EventTopic(const PublishOptions& options, const std::string& address);

// {"id":..., "key":"button1", "event_type":"double_press", "value":2, "count":1, ...} with the
// sensor's maker and model; never retained, since an event happens once.
std::string EventPayload(const AdvertiserReport& report, const SensorEvent& event);

// The retained config of the event entity of one key, on the device of the sensor's values.
OutgoingMessage EventDiscoveryMessage(const PublishOptions& options, const AdvertiserReport& report,
                                      const std::string& title, const char* key);

}  // namespace quorrel
