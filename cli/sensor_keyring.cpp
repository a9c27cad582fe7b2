// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sensor_keyring.h"

#include <cstdio>
#include <string>

namespace quorrel {

std::shared_ptr<SensorKeyring> LoadCliSensorKeyring(const std::string& path, const char* command) {
    const std::string prefix = std::string(command) + ": ";
    // Most users have no encrypted sensors and no keys file: that is no news to them.
    std::string problem;
    SensorKeys keys = LoadSensorKeysFile(path, problem);
    if (!problem.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s%s; encrypted sensors give no values without its keys.\n",
                     prefix.c_str(), problem.c_str());
    }
    // Called on the thread of the tap that found out; a whole line in one call keeps it
    // from mixing with other output.
    auto onWrongKey = [prefix, path](const std::string& address) {
        std::fprintf(stderr,
                     "%sthe key of %s in %s does not fit its adverts; their values are left "
                     "out.\n",
                     prefix.c_str(), address.c_str(), path.c_str());
    };
    return std::make_shared<SensorKeyring>(std::move(keys), std::move(onWrongKey));
}

std::shared_ptr<SensorKeyring> CliSensorKeyring(const char* command) {
    static const std::shared_ptr<SensorKeyring> keyring =
        LoadCliSensorKeyring(DefaultSensorKeysPath(), command);
    return keyring;
}

}  // namespace quorrel
