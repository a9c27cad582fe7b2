// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/publish_wiring.h"

#include <memory>

namespace quorrel {

PublishTap& AddPublishTap(Pipeline& pipeline, const PublishOptions& options) {
    auto tap = std::make_unique<PublishTap>(options, pipeline.session().table());
    return static_cast<PublishTap&>(pipeline.AddTap(std::move(tap)));
}

}  // namespace quorrel
