// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/store_options.h"

#include <cstdio>

#include "store/default_path.h"

namespace quorrel {

std::string StoreOptionsUsage(bool onByDefault) {
    std::string usage =
        "History (read it back with 'quorrel-cli history'):\n"
        "  --store PATH       keep the history of what is heard in the SQLite file PATH\n";
    if (onByDefault)
        usage +=
            "                     (default: $XDG_DATA_HOME/quorrel/history.sqlite)\n"
            "  --no-store         keep no history\n";
    return usage;
}

std::optional<HistoryOptions> ChosenHistory(const StoreChoice& choice, bool onByDefault,
                                            const char* command) {
    if (!choice.on.value_or(onByDefault))
        return std::nullopt;
    std::string prefix = std::string(command) + ": ";
    HistoryOptions options;
    options.path = choice.path.empty() ? DefaultHistoryPath() : choice.path;
    options.program = command;
    if (options.path.empty()) {
        std::fprintf(stderr, "%sHistory is off: neither XDG_DATA_HOME nor HOME is set.\n",
                     prefix.c_str());
        return std::nullopt;
    }
    // Called on the store's thread; a whole line in one call keeps it from mixing with
    // other output.
    options.onError = [prefix](const std::string& message) {
        std::fprintf(stderr, "%s%s\n", prefix.c_str(), message.c_str());
    };
    return options;
}

}  // namespace quorrel
