// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_reader.h"

#include <sys/stat.h>

namespace quorrel {

std::shared_ptr<SensorKeyring> LoadWindowSensorKeyring(
    std::string& problem, std::function<void(const std::string& address)> wrongKey) {
    problem.clear();
    SensorKeys keys;
    const std::string path = DefaultSensorKeysPath();
    struct stat info {};
    // No file is the usual case: nothing to say.
    if (!path.empty() && ::stat(path.c_str(), &info) == 0)
        problem = keys.Load(path);
    return std::make_shared<SensorKeyring>(std::move(keys), std::move(wrongKey));
}

}  // namespace quorrel
