// SPDX-License-Identifier: GPL-3.0-or-later
// Files that hold secrets (the broker password, keys): read only when no one but their owner
// can read them, as ssh insists for a private key. A secret in a file every user can read is
// no secret, and saying so at start-up is cheaper than finding out after a leak.
#pragma once

#include <cstddef>
#include <string>

namespace quorrel {

// The longest secret file read: some 20,000 sensors' keys, far more than anyone keeps. A
// longer file is no secret file (an image or a log named by mistake), and reading it whole
// would only cost memory.
inline constexpr size_t kLongestSecretFile = 1024 * 1024;

// Reads the whole of the file at `path` into `contents`. Refuses a file that its group or
// others may read, write or run, with one line that names the mode and the fix, and a file
// longer than kLongestSecretFile; `what` names the file in messages ("the password file").
// Returns the error text, empty when all is well.
std::string ReadSecretFile(const std::string& path, const std::string& what, std::string& contents);

// Where the program's file `fileName` lives unless the user names another: beside the window's
// settings, in $XDG_CONFIG_HOME/Quorrel/ or ~/.config/Quorrel/. Empty without a home folder.
std::string QuorrelConfigPath(const std::string& fileName);

}  // namespace quorrel
