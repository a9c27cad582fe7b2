// SPDX-License-Identifier: GPL-3.0-or-later
// Lower-case hex text of bytes, as the gateway messages carry them.
#pragma once

#include <string>
#include <string_view>

namespace quorrel {

std::string LowerHex(std::string_view bytes);

}  // namespace quorrel
