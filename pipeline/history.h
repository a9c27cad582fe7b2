// SPDX-License-Identifier: GPL-3.0-or-later
// The history store as one of the pipeline's taps.
#pragma once

#include <memory>

#include "pipeline/pipeline.h"
#include "store/history_tap.h"

namespace quorrel {

// Adds a history tap on the table that the pipeline's session updates. The pipeline keeps
// it; it commits what it holds when the pipeline goes.
HistoryTap& AddHistoryTap(Pipeline& pipeline, HistoryOptions options);

}  // namespace quorrel
