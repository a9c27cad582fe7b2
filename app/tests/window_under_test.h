// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the program makes it, for the tests and the benchmarks: its pipeline built
// first and readied as main readies it, then the window on it. It is a MainWindow, so a test
// uses it as one; the window goes first, then the pipeline, as in the program.
#pragma once

#include <memory>

#include "app/main_window.h"
#include "app/window_pipeline.h"
#include "device/hid_controller.h"
#include "pipeline/pipeline.h"

namespace quorrel::testing {

// Holds the pipeline; a base of WindowUnderTest so that it is built before the window and
// goes after it.
class WindowPipeline {
protected:
    WindowPipeline(SightingTable& table, Clock& clock, std::unique_ptr<HidController> controller)
        : ownPipeline_(clock, table) {
        PrepareWindowPipeline(ownPipeline_, std::move(controller));
    }
    Pipeline ownPipeline_;
};

class WindowUnderTest : private WindowPipeline, public MainWindow {
public:
    // `table` and `clock` as main's; `controller` finds the scanners (none: no devices).
    WindowUnderTest(SightingTable& table, Clock& clock,
                    std::unique_ptr<HidController> controller = nullptr)
        : WindowPipeline(table, clock, std::move(controller)), MainWindow(ownPipeline_) {}
};

}  // namespace quorrel::testing
