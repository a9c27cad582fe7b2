// SPDX-License-Identifier: GPL-3.0-or-later
// The time of day, read in one place. A scanner's report is stamped, a sighting is dated, a
// message is throttled and a stored session is bounded by this one clock, so their times
// compare; the windowless parts read it as well as the Qt ones, so it needs no Qt.
#pragma once

#include <cstdint>

namespace quorrel {

// Unix time now, in microseconds. Safe on any thread.
int64_t NowUs();
// Unix time now, in whole milliseconds.
int64_t NowMs();

}  // namespace quorrel
