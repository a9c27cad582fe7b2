// SPDX-License-Identifier: GPL-3.0-or-later
// A time as the messages for other programs write it.
#pragma once

#include <cstdint>
#include <string>

namespace quorrel {

// "2026-12-18T07:20:00.000Z": `timeUs` since 1970, UTC, to the millisecond.
std::string UtcMillisecondsText(int64_t timeUs);

}  // namespace quorrel
