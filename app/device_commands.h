// SPDX-License-Identifier: GPL-3.0-or-later
// The device list's click and the counter commands (the button and the menu's read and
// reset), routed to the scanners and the Bluetooth adapters the pipeline lists. The scanners
// take a command; a selected adapter takes none, and its list says so.
#pragma once

namespace quorrel {

class Pipeline;

enum class DeviceCommand { ReadCounter, ResetCounter };

class DeviceCommands {
public:
    // `pipeline` must outlive this object; it may list neither scanners nor adapters.
    explicit DeviceCommands(Pipeline& pipeline) : pipeline_(pipeline) {}

    // Logs the selected device's identity.
    void LogSelected();
    // The scanners clear the memo and write the command to the selected scanner; then the
    // adapters say that a selected adapter was sent nothing, so that line follows the clear.
    void Send(DeviceCommand command);

private:
    Pipeline& pipeline_;
};

}  // namespace quorrel
