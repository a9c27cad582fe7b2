// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/default_path.h"

#include <cstdlib>

namespace quorrel {

std::string DefaultHistoryPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The XDG base directory rules ignore a relative XDG_DATA_HOME.
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/quorrel/history.sqlite";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.local/share/quorrel/history.sqlite";
    return {};
}

}  // namespace quorrel
