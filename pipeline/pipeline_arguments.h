// SPDX-License-Identifier: GPL-3.0-or-later
// The options that the window and quorrel-cli scan both take, read into PipelineOptions: the
// --mqtt options of publishing and of the fleet (pipeline/fleet_arguments.h) and
// --forget-after. Each program reads its own options itself and hands every argument it does
// not know to TakePipelineArgument first. The history options are read by
// pipeline/store_arguments.h, for quorrel-cli decode and history as well.
#pragma once

#include <string>
#include <vector>

#include "pipeline/pipeline_assembly.h"

namespace quorrel {

extern const char* const kPublishOptionsUsage;

enum class PipelineArgumentResult { kNotMine, kTaken, kError };

// Takes args[i] (and its value, advancing i) if it is one of the shared options.
PipelineArgumentResult TakePipelineArgument(const std::vector<std::string>& args, size_t& i,
                                            PipelineOptions& options, std::string& error);

// Once all arguments are read: checks what was given (see CheckPublishOptions). Returns an
// error text, empty when all is well.
std::string FinishPipelineArguments(PipelineOptions& options);

}  // namespace quorrel
