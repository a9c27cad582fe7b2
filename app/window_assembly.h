// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pipeline, assembled from the options as quorrel-cli scan's is: the sources and
// the taps come from the pipeline's one assembly, and the window adds what shows them (the
// publishing label, the capture controls).
#pragma once

#include <memory>

#include "app/capture_controls.h"
#include "app/window_history.h"
#include "pipeline/pipeline_assembly.h"

class MainWindow;

namespace quorrel {

class SensorKeyring;

// The window's one keyring for encrypted sensors, loaded from the keys file once for the
// program, for the options' sensorKeys: what is wrong with the file, and each advertiser
// whose key does not fit, is said once in `form`'s log.
std::shared_ptr<SensorKeyring> WindowSensorKeys(MainWindow& form);

// Attaches the sources that `options` ask for beyond the scanners the window was made with,
// then adds the taps (the history, publishing, the session's capture) after the window's
// own, and with --mqtt-source the fleet. Returns the capture controls, a child of `form`; the
// caller starts the replay that `options` names once the window shows.
CaptureControls* AssembleWindow(MainWindow& form, PipelineOptions options,
                                const WindowHistory& history, const CaptureOptions& captures);

}  // namespace quorrel
