// SPDX-License-Identifier: GPL-3.0-or-later
// The subcommands of quorrel-cli. Each takes the arguments after its name and returns the
// process's exit status: 0 done, 1 done but some input was bad, 2 wrong usage.
#pragma once

#include <string>
#include <vector>

namespace quorrel {

int RunConvertCommand(const std::vector<std::string>& args);
int RunDecodeCommand(const std::vector<std::string>& args);
int RunHistoryCommand(const std::vector<std::string>& args);
int RunListCommand(const std::vector<std::string>& args);
int RunScanCommand(const std::vector<std::string>& args);
int RunScannerCommand(const std::vector<std::string>& args);

}  // namespace quorrel
