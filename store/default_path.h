// SPDX-License-Identifier: GPL-3.0-or-later
// Where the history database lives unless the user names another file.
#pragma once

#include <string>

namespace quorrel {

// $XDG_DATA_HOME/quorrel/history.sqlite, or ~/.local/share/quorrel/history.sqlite when
// XDG_DATA_HOME is unset or not an absolute path. Empty when neither can be found.
std::string DefaultHistoryPath();

}  // namespace quorrel
