// SPDX-License-Identifier: GPL-3.0-or-later
// The fleet's options of the command line, shared by quorrel-cli scan and the window:
// --mqtt-raw and --mqtt-rooms for a gateway, --mqtt-source and --mqtt-source-gateways for a
// console. The console logs in with the same --mqtt-user, --mqtt-password-file (or
// QUORREL_MQTT_PASSWORD),
// --mqtt-ca, --mqtt-cert, --mqtt-key, --mqtt-protocol, --mqtt-keepalive and --mqtt-prefix as
// the publishing side.
#pragma once

#include <string>
#include <vector>

#include "fleet/fleet_options.h"
#include "publish/publish_options.h"

namespace quorrel {

extern const char* const kFleetOptionsUsage;

enum class FleetArgumentResult { kNotMine, kTaken, kError };

struct FleetArguments {
    bool enabled = false;   // --mqtt-source was given
    bool raw = false;       // --mqtt-raw was given
    std::string sessionId;  // --mqtt-source-id: the console's fixed id, with a kept session
    bool rooms = false;     // --mqtt-rooms was given
    FleetOptions options;
};

// Takes args[i] (and its value, advancing i) if it is one of the fleet's options.
FleetArgumentResult TakeFleetArgument(const std::vector<std::string>& args, size_t& i,
                                      FleetArguments& arguments, std::string& error);

// Once all arguments are read, and after the publishing options are checked (which read the
// password when `publish`): hands --mqtt-raw
// and --mqtt-rooms to the publishing options (`publish`: --mqtt was given) and completes the
// console's connection from the shared options (the discovery prefix included, for the rooms
// the console publishes). Returns an error text, empty when all is well; the
// password never appears in one.
std::string FinishFleetArguments(FleetArguments& arguments, PublishOptions& publishing,
                                 bool publish);

}  // namespace quorrel
