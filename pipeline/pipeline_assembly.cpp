// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/pipeline_assembly.h"

#include <utility>

#include "alerts/alert_tap.h"
#include "capture/capture_tap.h"
#include "feed/json_lines_tap.h"
#include "pipeline/history.h"
#include "pipeline/publish_wiring.h"

namespace quorrel {

namespace {

bool HasAlerts(const KnownDeviceRegister& known) {
    for (const KnownDevice& device : known.devices()) {
        if (!device.alerts.empty())
            return true;
    }
    return false;
}

}  // namespace

PipelineTaps AddTaps(Pipeline& pipeline, const PipelineOptions& options,
                     std::string& captureError) {
    PipelineTaps taps;
    pipeline.SetKeeping(options.forgetAfterSeconds, options.recordRows);
    // Every tap reads a report's sensor from the feed's one analysis of it. Options without
    // keys leave the ones given before: the window adds taps more than once.
    if (options.sensorKeys)
        pipeline.feed().SetSensorKeys(options.sensorKeys);
    if (options.knownDevices)
        pipeline.feed().SetKnownDevices(options.knownDevices);
    if (options.jsonLines) {
        taps.jsonLines = &pipeline.Add<JsonLinesTap>(options.jsonLines,
                                                     options.jsonOnTheFeedThread
                                                         ? JsonLinesTap::Writing::kOnTheFeedThread
                                                         : JsonLinesTap::Writing::kOnItsOwnThread);
    }
    if (options.history)
        taps.history = &AddHistoryTap(pipeline, *options.history);
    if (options.publish) {
        PublishOptions publishing = options.publishing;
        if (options.knownDevices)
            publishing.identities = PublishedIdentities(*options.knownDevices);
        taps.publishing = &AddPublishTap(pipeline, publishing);
    }
    if (!options.capturePath.empty()) {
        if (std::unique_ptr<CaptureTap> tap = CaptureTap::Create(options.capturePath, captureError))
            taps.capture = &pipeline.AddTap(std::move(tap));
    }
    // Publishing follows the alerts whether or not the program shows them: the broker is
    // where a gateway's alerts go.
    if ((options.alerts || options.publish) && options.knownDevices &&
        HasAlerts(*options.knownDevices))
        taps.alerts = &pipeline.Add<AlertTap>(options.knownDevices);
    if (taps.alerts && taps.publishing)
        PublishAlerts(*taps.alerts, *taps.publishing);
    return taps;
}

void AttachSources(Pipeline& pipeline, const PipelineOptions& options, DeviceListBox& listBox,
                   ScannerSource scanners) {
    if (options.devices.adapters)
        pipeline.AttachAdapters(options.devices.adapterBus, listBox, options.adapterOptOut);
    if (scanners == ScannerSource::kFromOptions)
        pipeline.AttachScanners(MakeHidController(options.devices), listBox);
}

}  // namespace quorrel
