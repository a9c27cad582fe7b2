// SPDX-License-Identifier: GPL-3.0-or-later
// Home Assistant discovery of a sensor's values: one entity per value, on one device per
// sensor, each reading its value out of the advertiser's own messages.
#pragma once

#include <string>

#include "dissect/sensors/sensor_reading.h"
#include "publish/advertiser_message.h"
#include "publish/advertiser_report.h"
#include "publish/publish_options.h"

namespace quorrel {

// Whether a value gets an entity of its own: not a Fahrenheit twin of a Celsius temperature
// nor the inches beside a level in centimetres (Home Assistant shows both in the unit its user
// chose), nor a value the payload does not carry.
bool AnnouncesValue(const SensorValue& value);

// The retained config of one value: a `sensor` with its device class, unit and state class for
// a number, a `binary_sensor` for a boolean (door open, motion). The device is the one of the
// advertiser's RSSI sensor, with the sensor's maker and model.
OutgoingMessage ValueDiscoveryMessage(const PublishOptions& options, const AdvertiserReport& report,
                                      const std::string& title, const SensorValue& value);

}  // namespace quorrel
