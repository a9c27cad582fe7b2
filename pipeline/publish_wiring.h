// SPDX-License-Identifier: GPL-3.0-or-later
// "Publish to an MQTT broker", wired into a pipeline as one more tap.
#pragma once

#include "pipeline/pipeline.h"
#include "publish/publish_options.h"
#include "publish/publish_tap.h"

namespace quorrel {

// Adds a tap that publishes every scan report the pipeline takes from now on, with what its
// sighting table knows; the publisher connects at once. The pipeline keeps the tap.
PublishTap& AddPublishTap(Pipeline& pipeline, const PublishOptions& options);

}  // namespace quorrel
