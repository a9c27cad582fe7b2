// SPDX-License-Identifier: GPL-3.0-or-later
// The user's known devices for the command line: the default devices file when there is one,
// loaded once, its problems said on standard error.
#pragma once

#include <memory>

#include "known/known_device_register.h"

namespace quorrel {

// Loads the devices file at DefaultKnownDevicesPath() on the first call and gives the same
// register to every later call; null when there is no file or it names no device. Each
// problem of the file is one line on standard error after "`command`: ", and the command
// goes on with the devices that were read.
std::shared_ptr<KnownDeviceRegister> CliKnownDevices(const char* command);

}  // namespace quorrel
