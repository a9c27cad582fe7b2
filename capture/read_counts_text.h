// SPDX-License-Identifier: GPL-3.0-or-later
// What a reader skipped or cut, in words, for a log line or a message on standard error.
#pragma once

#include <string>

#include "capture/capture_types.h"

namespace quorrel {

// "3 adverts cut to fit a report, 2 packets with a bad CRC skipped", or empty when nothing
// was skipped or cut.
std::string SkippedText(const ReadCounts& counts);

}  // namespace quorrel
