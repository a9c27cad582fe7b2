// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the user's encrypted sensors for the command line: the default keys file when
// there is one. Every report reader of one command shares them, so that a key that does not
// fit is said once.
#pragma once

#include <memory>

#include "dissect/sensors/sensor_reader.h"

namespace quorrel {

// Loads the keys file at DefaultSensorKeysPath() on the first call and gives the same keyring
// to every later call. A missing file means no keys, silently; a file that cannot be used
// (open to other users, unreadable, a malformed line) is said on standard error after
// "`command`: " and the command goes on without its keys. An advertiser whose key does not
// fit its adverts is said once, by its address, never by its key.
std::shared_ptr<SensorKeyring> CliSensorKeyring(const char* command);

// The same from the file at `path`, for each call a new keyring.
std::shared_ptr<SensorKeyring> LoadCliSensorKeyring(const std::string& path, const char* command);

}  // namespace quorrel
