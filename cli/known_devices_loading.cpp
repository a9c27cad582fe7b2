// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/known_devices_loading.h"

#include <cstdio>

namespace quorrel {

namespace {

std::shared_ptr<KnownDeviceRegister> Load(const char* command) {
    KnownDevices known = LoadKnownDevices({});
    std::fflush(stdout);
    for (const std::string& problem : known.problems)
        std::fprintf(stderr, "%s: %s\n", command, problem.c_str());
    if (known.devices.empty())
        return nullptr;
    return std::make_shared<KnownDeviceRegister>(std::move(known));
}

}  // namespace

std::shared_ptr<KnownDeviceRegister> CliKnownDevices(const char* command) {
    static const std::shared_ptr<KnownDeviceRegister> known = Load(command);
    return known;
}

}  // namespace quorrel
