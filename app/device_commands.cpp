// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/device_commands.h"

#include "device/adapter_list.h"
#include "device/scanner_list.h"
#include "pipeline/pipeline.h"

namespace quorrel {

// Passes the device list's click and the counter commands to the scanners, then the adapters, then
// the added entries in the order they were added. No receiver is told which entry is selected.
void DeviceCommands::LogSelected() {
    if (ScannerList* scanners = pipeline_.scanners())
        scanners->LogSelected();
    if (AdapterList* adapters = pipeline_.adapters())
        adapters->LogSelected();
    for (const auto& entries : others_)
        entries->LogSelected();
}

void DeviceCommands::Send(DeviceCommand command) {
    if (ScannerList* scanners = pipeline_.scanners()) {
        switch (command) {
            case DeviceCommand::ReadCounter:
                scanners->ReadCounter();
                break;
            case DeviceCommand::ResetCounter:
                scanners->ResetCounter();
                break;
        }
    }
    // The refusals run for either command, and also when the pipeline lists no scanners.
    if (AdapterList* adapters = pipeline_.adapters())
        adapters->RefuseCommand();
    for (const auto& entries : others_)
        entries->RefuseCommand();
}

}  // namespace quorrel
