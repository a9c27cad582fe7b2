// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_assembly.h"

#include <string>

#include "app/known_device_details.h"
#include "app/known_devices_page.h"
#include "app/main_window.h"
#include "app/sensor_page.h"
#include "app/window_alerts.h"
#include "app/window_features.h"
#include "app/window_fleet.h"
#include "app/window_publishing.h"
#include "pipeline/fleet_alerts.h"
#include "pipeline/service_status.h"
#include "publish/publish_tap.h"

namespace quorrel {

std::shared_ptr<SensorKeyring> WindowSensorKeys(MainWindow& form) {
    return SensorPage::LoadKeyring([&form](const QString& line) { form.LogText(line); });
}

CaptureControls* AssembleWindow(MainWindow& form, PipelineOptions options,
                                const WindowHistory& history, const CaptureOptions& captures) {
    options.adapterOptOut = MainWindow::kAdapterOptOut;
    AttachSources(form.pipeline(), options, form.deviceList(), ScannerSource::kAttachedAlready);
    // Each part says what went wrong in the log in the order the taps are added.
    options.history = WindowHistoryOptions(form, history);
    const SessionCapture session = CaptureControls::PrepareSessionCapture(form, captures);
    options.capturePath = session.path;
    std::string captureError;
    const PipelineTaps taps = AddTaps(form.pipeline(), options, captureError);
    // The publishing label goes into the status bar before the capture controls, so it
    // stays left of them.
    if (taps.publishing)
        new WindowPublishing(form, *taps.publishing);
    auto* controls = new CaptureControls(form, session, taps.capture, captureError);
    // The known devices: their alerts to the log and the desktop, their tab after the others.
    if (taps.alerts)
        new WindowAlerts(form, *taps.alerts);
    WindowFeatures& features = form;
    if (options.knownDevices) {
        auto* devices = new KnownDevicesPage(&features.pages(), form.pipeline(),
                                             options.knownDevices, taps.alerts, &form);
        OpenDetailsFromKnownDevices(*devices, features.detailOpener());
    }
    // The fleet's label comes right of the capture controls; its rooms go out through the
    // window's publisher when there is one.
    WindowFleet* fleet = nullptr;
    if (options.fleet.enabled)
        fleet = new WindowFleet(form, options.fleet,
                                taps.publishing ? &taps.publishing->publisher() : nullptr);
    // A window that publishes says how it is, as a gateway does (the window has no other use
    // for the figures); it is made after the fleet, whose figures it reads, and goes after it,
    // reading nothing as it goes.
    FleetSource* source = fleet ? fleet->source() : nullptr;
    if (taps.alerts && source)
        FollowFleetAlerts(*taps.alerts, *source);
    if (options.statusMessage && StatusPublisher(taps.publishing, source))
        StartServiceStatus(form.pipeline(), options, taps.publishing, source,
                           &features.featureOwner())
            .release();
    return controls;
}

}  // namespace quorrel
