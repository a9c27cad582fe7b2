// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/history.h"

#include <memory>
#include <utility>

namespace quorrel {

HistoryTap& AddHistoryTap(Pipeline& pipeline, HistoryOptions options,
                          std::shared_ptr<SensorKeyring> keyring) {
    auto tap = std::make_unique<HistoryTap>(pipeline.session().table(), std::move(options),
                                            std::move(keyring));
    return static_cast<HistoryTap&>(pipeline.AddTap(std::move(tap)));
}

}  // namespace quorrel
