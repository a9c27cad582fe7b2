// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keys for encrypted sensors. The window, as quorrel-cli does, loads them once and
// hands them to its pipeline's options: the feed reads every report's sensor with them, once,
// for the Sensors tab, the detail windows, the history and publishing alike.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dissect/sensors/sensor_reader.h"

namespace quorrel {

// The keyring of the default keys file, or of none when there is no such file. `problem` gets
// one line when the file is there but cannot be used (never a key's text); `wrongKey` is told,
// once per advertiser, of one whose key does not fit its adverts.
std::shared_ptr<SensorKeyring> LoadWindowSensorKeyring(
    std::string& problem, std::function<void(const std::string& address)> wrongKey);

}  // namespace quorrel
