// SPDX-License-Identifier: GPL-3.0-or-later
// The fleet's gateways in the window's device list, after the scanners and the adapters:
// "网关 gw-a", and "网关 gw-a (离线)" once its will message has marked it offline. A gateway
// takes no scanner command: a click logs its state, and a command sends nothing and says so.
#pragma once

#include <QCoreApplication>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/device_commands.h"

namespace quorrel {

class DeviceListBox;

class GatewayEntries : public CommandlessEntries {
    Q_DECLARE_TR_FUNCTIONS(GatewayEntries)
public:
    using Log = std::function<void(const std::string&)>;

    // `part` is the device list's part for the gateways; it must outlive this object.
    GatewayEntries(DeviceListBox& part, Log log);

    // Shows `gateways` (by name, whether each is online) when they changed since the last
    // call, keeping the selected gateway selected.
    void Show(const std::map<std::string, bool>& gateways);

    void LogSelected() override;
    void RefuseCommand() override;

private:
    // The selected gateway's entry, or null.
    const std::pair<std::string, bool>* Selected() const;

    DeviceListBox& part_;
    Log log_;
    std::vector<std::pair<std::string, bool>> shown_;
};

}  // namespace quorrel
