// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_reader.h"

namespace quorrel {

std::shared_ptr<SensorKeyring> LoadWindowSensorKeyring(
    std::string& problem, std::function<void(const std::string& address)> wrongKey) {
    SensorKeys keys = LoadSensorKeysFile(DefaultSensorKeysPath(), problem);
    return std::make_shared<SensorKeyring>(std::move(keys), std::move(wrongKey));
}

}  // namespace quorrel
