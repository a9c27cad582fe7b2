// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the HID controller the programs use: simulated scanners or the computer's devices.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <string_view>

#include "device/hid_controller.h"

namespace quorrel {

struct DeviceOptions {
    int simulate = 0;              // simulated scanners; 0 means the computer's own HID devices
    double reportsPerSecond = 20;  // per simulated scanner
    int advertisers = 8;           // per simulated scanner
    bool adapters = false;         // also list the computer's Bluetooth adapters (BlueZ)
    std::string adapterBus;        // the D-Bus address BlueZ is on; empty: the system bus
};

// Reads "--simulate" (one scanner) or "--simulate=N" (N from 1 to 64). Returns false when
// `arg` is not this option; sets `error` when it is, but N is not a count.
bool ParseSimulateOption(std::string_view arg, DeviceOptions& options, bool& error);

// Reads "--adapter". Returns false when `arg` is not this option.
bool ParseAdapterOption(std::string_view arg, DeviceOptions& options);

std::unique_ptr<HidController> MakeHidController(const DeviceOptions& options,
                                                 QObject* parent = nullptr);

}  // namespace quorrel
