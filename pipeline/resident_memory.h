// SPDX-License-Identifier: GPL-3.0-or-later
// How much memory the program holds, for the status of a program left running for months:
// a table or a queue that grows without end shows here long before the machine runs short.
#pragma once

#include <cstdint>
#include <optional>

namespace quorrel {

// The resident set in bytes: what the process holds in RAM now (Linux: /proc/self/statm).
// Where the system has no such file it is the largest resident set so far (getrusage), the
// nearest figure every POSIX system gives; none when neither can be read.
std::optional<uint64_t> ResidentBytes();

}  // namespace quorrel
