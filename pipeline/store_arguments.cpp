// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/store_arguments.h"

namespace quorrel {

StoreArgumentResult TakeStoreArgument(const std::vector<std::string>& args, size_t& i,
                                      StoreChoice& choice, std::string& error, bool noStoreToo) {
    const std::string& arg = args[i];
    if (noStoreToo && arg == "--no-store") {
        choice.on = false;
        choice.path.clear();
        return StoreArgumentResult::kTaken;
    }
    std::string path;
    if (arg.rfind("--store=", 0) == 0)
        path = arg.substr(8);
    else if (arg != "--store")
        return StoreArgumentResult::kNotMine;
    else if (i + 1 < args.size())
        path = args[++i];
    // An empty name would quietly mean the usual place, which is not what was asked for.
    if (path.empty()) {
        error = "--store needs a file name";
        return StoreArgumentResult::kError;
    }
    choice.on = true;
    choice.path = path;
    return StoreArgumentResult::kTaken;
}

}  // namespace quorrel
