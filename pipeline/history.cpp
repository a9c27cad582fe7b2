// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/history.h"

#include <memory>
#include <utility>

namespace quorrel {

// Builds the tap in the pipeline's own list, so RemoveTapsAfter can end the returned reference.
HistoryTap& AddHistoryTap(Pipeline& pipeline, HistoryOptions options) {
    return pipeline.Add<HistoryTap>(pipeline.session().table(), std::move(options));
}

}  // namespace quorrel
