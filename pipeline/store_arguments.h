// SPDX-License-Identifier: GPL-3.0-or-later
// The history options of the command line, read alike by the window, quorrel-cli scan,
// quorrel-cli decode and quorrel-cli history: --store PATH (or --store=PATH) names the
// database, --no-store keeps none. Each program decides what happens when neither is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorrel {

struct StoreChoice {
    std::optional<bool> on;  // unset: the command line said nothing
    std::string path;        // --store's file; empty: the usual place
};

enum class StoreArgumentResult { kNotMine, kTaken, kError };

// Takes args[i] (and its value, advancing i) when it is --store, --store=PATH or, with
// `noStoreToo`, --no-store. A --store without a file name is an error, whichever way it is
// written, with the one message every program gives for it.
StoreArgumentResult TakeStoreArgument(const std::vector<std::string>& args, size_t& i,
                                      StoreChoice& choice, std::string& error,
                                      bool noStoreToo = true);

}  // namespace quorrel
