// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_pipeline.h"

#include "app/interface_language.h"
#include "app/window_keeping.h"
#include "device/hid_controller.h"
#include "pipeline/pipeline.h"

namespace quorrel {

void PrepareWindowPipeline(Pipeline& pipeline, std::unique_ptr<HidController> controller) {
    pipeline.session().SetRegional(WindowRegionalSettings());
    pipeline.session().SetRecordCapacity(kDefaultRecordRows);
    pipeline.TakeController(std::move(controller));
}

}  // namespace quorrel
