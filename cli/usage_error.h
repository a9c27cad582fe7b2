// SPDX-License-Identifier: GPL-3.0-or-later
// What every quorrel-cli command prints on wrong usage: the error and where the help is,
// as GNU tools do, instead of the whole help text that would push the error off screen.
#pragma once

#include <cstdio>
#include <string_view>

namespace quorrel {

// The exit status of wrong usage.
constexpr int kUsageStatus = 2;

// Prints "PROGRAM: MESSAGE" and "Try 'PROGRAM --help' for more information." on `err`, where
// PROGRAM is the command as typed ("quorrel-cli" or "quorrel-cli decode"). Returns
// kUsageStatus.
int ReportUsageError(std::FILE* err, std::string_view program, std::string_view message);

}  // namespace quorrel
