// SPDX-License-Identifier: GPL-3.0-or-later
// The device list's click and the counter commands (the button and the menu's read and
// reset), routed to the scanners and the Bluetooth adapters the pipeline lists, and to the
// entries added beside them (the fleet's gateways). The scanners take a command; a selected
// adapter or gateway takes none, and its list says so.
#pragma once

#include <memory>
#include <vector>

namespace quorrel {

class Pipeline;

// Entries of the device list that take no scanner command, such as the fleet's gateways.
class CommandlessEntries {
public:
    virtual ~CommandlessEntries() = default;
    // Logs the selected entry's identity when it is one of these.
    virtual void LogSelected() = 0;
    // Says that nothing was sent when the selected entry is one of these.
    virtual void RefuseCommand() = 0;
};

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
    // The entries after the adapters' take the click and the commands after them.
    void Add(std::shared_ptr<CommandlessEntries> entries) { others_.push_back(std::move(entries)); }

private:
    Pipeline& pipeline_;
    std::vector<std::shared_ptr<CommandlessEntries>> others_;
};

}  // namespace quorrel
