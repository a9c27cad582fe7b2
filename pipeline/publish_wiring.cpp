// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/publish_wiring.h"

#include <memory>

namespace quorrel {

PublishTap& AddPublishTap(Pipeline& pipeline, const PublishOptions& options) {
    return pipeline.Add<PublishTap>(options, pipeline.session().table());
}

}  // namespace quorrel
