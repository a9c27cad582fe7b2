// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pipeline as the program makes it before the window: main builds the pipeline
// as quorrel-cli scan builds its own, and hands it to the window, which adds only what shows
// it (its views, their pacing, the sensors and the detail windows) and its device list.
#pragma once

#include <memory>

namespace quorrel {

class HidController;
class Pipeline;

// Readies a pipeline made without a frontend for the window: the system's regional settings,
// the window's default bound on the record rows (the window may stay open for days), and the
// controller whose scanners the window lists once its device list exists (none: the window
// works without devices).
void PrepareWindowPipeline(Pipeline& pipeline, std::unique_ptr<HidController> controller);

}  // namespace quorrel
