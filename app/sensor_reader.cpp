// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_reader.h"

#include <optional>

namespace quorrel {

std::shared_ptr<SensorKeyring> LoadWindowSensorKeyring(
    std::string& problem, std::function<void(const std::string& address)> wrongKey) {
    // No file is the usual case: nothing to say.
    std::optional<SensorKeys> keys = LoadSensorKeysFile(DefaultSensorKeysPath(), problem);
    return std::make_shared<SensorKeyring>(keys ? std::move(*keys) : SensorKeys(),
                                           std::move(wrongKey));
}

}  // namespace quorrel
