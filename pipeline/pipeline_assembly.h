// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where a program's options become a pipeline's taps and sources. The window
// and quorrel-cli scan read their command lines into PipelineOptions and hand them here, so
// an option that both programs take is one field of the struct and one place below.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "device/controller_factory.h"
#include "device/device_list_box.h"
#include "dissect/sensors/sensor_reader.h"
#include "pipeline/fleet_arguments.h"
#include "pipeline/pipeline.h"
#include "publish/publish_options.h"
#include "sightings/record_log.h"
#include "store/history_recorder.h"

namespace quorrel {

class AlertTap;
class CaptureTap;
class HistoryTap;
class JsonLinesTap;
class PublishTap;

struct PipelineOptions {
    // The sources: the scanners (the computer's or simulated ones) and the computer's own
    // Bluetooth adapters.
    DeviceOptions devices;
    // Ends the line an adapter list logs when there is no Bluetooth service (see AdapterList).
    std::string adapterOptOut;
    // A capture replayed into the feed at start-up; its speed multiplies the recorded pace,
    // and 0 replays as fast as possible.
    std::string replayPath;
    double replaySpeed = 1;

    // The taps, in the order they are added. One JSON object per scan report and line goes
    // to this stream; none when null. A live scan writes on a thread of its own so that the
    // feed never waits; decoding a file writes on the feed's thread, where nothing may be lost.
    std::FILE* jsonLines = nullptr;
    bool jsonOnTheFeedThread = false;
    // The history database; none when empty.
    std::optional<HistoryOptions> history;
    // Publishing to an MQTT broker (--mqtt); the options may be filled before it is asked for.
    bool publish = false;
    PublishOptions publishing;
    // Every report recorded to this pcapng file; none when empty.
    std::string capturePath;

    // The program's one keyring for encrypted sensors: the feed reads every report's sensor
    // with it once, for every tap. Null leaves the feed's keyring as it is (none at first).
    std::shared_ptr<SensorKeyring> sensorKeys;
    // The program's known devices (devices.conf): every report of one carries its identity.
    // Null leaves the feed's as they are (none at first).
    std::shared_ptr<KnownDeviceRegister> knownDevices;
    // Follows the known devices' alerts (a program with an event loop: its timer moves them).
    // Publishing follows them too, without it: they go to the broker as well.
    bool alerts = false;

    // The fleet: --mqtt-raw for a gateway, --mqtt-source for a console of the gateways.
    FleetArguments fleet;

    // What the session keeps. Advertisers unheard for this many seconds leave the table and
    // every tap (--forget-after; 0: all stay), and at most this many record rows, the newest.
    int64_t forgetAfterSeconds = 0;
    size_t recordRows = RecordLog::kKeepAll;

    // The program's figures (pipeline/service_status.h) are gathered this often; with
    // `statusMessage` they also go out as the retained status message (--mqtt-status-interval,
    // whose 0 turns the message off). A minute is the cadence of the status lines on stderr.
    int statusIntervalMs = 60'000;
    bool statusMessage = true;
};

// The taps the assembly added, as their own types; null for those the options did not ask for.
struct PipelineTaps {
    JsonLinesTap* jsonLines = nullptr;
    HistoryTap* history = nullptr;
    PublishTap* publishing = nullptr;
    CaptureTap* capture = nullptr;
    // Added when a known device has alerts and alerts or publishing were asked for; the
    // program adds where they go, publishing is wired here.
    AlertTap* alerts = nullptr;
};

// Adds the taps `options` ask for, in the one order both programs use: JSON lines, history,
// publishing, capture, alerts; and sets what the session keeps (see Pipeline::SetKeeping). A
// capture file that cannot be created leaves `captureError` set
// ("PATH: REASON") and the other taps in place; what to do about it is the program's choice.
PipelineTaps AddTaps(Pipeline& pipeline, const PipelineOptions& options, std::string& captureError);

// Whether AttachSources makes the scanners' controller itself. The window's pipeline takes its
// controller before the window is made (a test hands it a fake one), and the window lists its
// scanners itself, so it asks for the other sources only.
enum class ScannerSource { kFromOptions, kAttachedAlready };

// Attaches the sources `options` ask for to `listBox`: the computer's adapters, then the
// scanners. The controller is made after the adapters are listed, so their first look for
// devices comes in that order once the event loop runs. Call it before the event loop runs.
void AttachSources(Pipeline& pipeline, const PipelineOptions& options, DeviceListBox& listBox,
                   ScannerSource scanners = ScannerSource::kFromOptions);

}  // namespace quorrel
