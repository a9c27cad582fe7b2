// SPDX-License-Identifier: GPL-3.0-or-later
// The ends of the period that `quorrel-cli history` reads: a duration back from now, or a
// local date and time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorrel {

// "90s", "15m", "2h", "1d", "1w" or a sum such as "1h30m": that long before `nowUs`.
// "2026-12-16", "2026-12-16 08:00", "2026-12-16T08:00:05": that local time.
// Returns Unix microseconds, or nothing (with `error` set) for a text of neither form.
std::optional<int64_t> ParsePeriodBound(const std::string& text, int64_t nowUs, std::string& error);

}  // namespace quorrel
