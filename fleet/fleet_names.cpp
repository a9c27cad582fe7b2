// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/fleet_names.h"

#include <mosquitto.h>

namespace quorrel {

// Length is tested first, so the cast to int below cannot overflow: 255 bytes pass, 256 do not. An
// empty name passes, since ReadJson asks for a source with an empty scanner name.
std::string ScannerNameProblem(std::string_view name) {
    if (name.size() > kLongestFleetName)
        return "a name of " + std::to_string(name.size()) + " bytes, longer than " +
               std::to_string(kLongestFleetName);
    if (!name.empty() && mosquitto_validate_utf8(name.data(), int(name.size())) != MOSQ_ERR_SUCCESS)
        return "a name that is not UTF-8 text without control characters";
    return {};
}

std::string GatewayNameProblem(std::string_view name) {
    if (name.empty())
        return "an empty gateway name";
    return ScannerNameProblem(name);
}

}  // namespace quorrel
