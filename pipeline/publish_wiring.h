// SPDX-License-Identifier: GPL-3.0-or-later
// "Publish to an MQTT broker", wired into a pipeline as one more tap.
#pragma once

#include <memory>

#include "pipeline/pipeline.h"
#include "publish/publish_options.h"
#include "publish/publish_tap.h"

namespace quorrel {

class AlertTap;
class KnownDeviceRegister;

// Adds a tap that publishes every scan report the pipeline takes from now on, with what its
// sighting table knows; the publisher connects at once. The pipeline keeps the tap.
PublishTap& AddPublishTap(Pipeline& pipeline, const PublishOptions& options);

// The known devices as publishing names them (PublishOptions::identities), in the register's
// order, which is the one the alerts are numbered in.
std::vector<KnownIdentity> PublishedIdentities(const KnownDeviceRegister& known);

// Every alert of `alerts` that starts or ends goes to the broker as well: a message on the
// gateway's alerts topic and the state of its binary sensor. Both taps are the pipeline's.
void PublishAlerts(AlertTap& alerts, PublishTap& publishing);

}  // namespace quorrel
