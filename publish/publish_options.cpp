// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_options.h"

#include <unistd.h>

#include <climits>

namespace quorrel {

namespace {

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "quorrel";
    return name;
}

}  // namespace

void CompleteDefaults(PublishOptions& options) {
    if (options.gateway.empty())
        options.gateway = HostName();
    // The process id keeps the window and a headless scan on one machine from taking each
    // other's connection: a broker drops the older client of two with the same id.
    if (options.clientId.empty())
        options.clientId = "quorrel-" + options.gateway + "-" + std::to_string(getpid());
    if (options.username.empty())
        options.username = options.broker.username;
}

}  // namespace quorrel
