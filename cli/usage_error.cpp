// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/usage_error.h"

namespace quorrel {

// Formats a wrong-usage error with "%.*s", since a string_view need not end in a zero byte, and
// returns the exit status for the caller to pass on.
int ReportUsageError(std::FILE* err, std::string_view program, std::string_view message) {
    const int programSize = static_cast<int>(program.size());
    std::fprintf(err, "%.*s: %.*s\nTry '%.*s --help' for more information.\n", programSize,
                 program.data(), static_cast<int>(message.size()), message.data(), programSize,
                 program.data());
    return kUsageStatus;
}

}  // namespace quorrel
