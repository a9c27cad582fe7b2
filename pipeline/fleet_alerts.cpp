// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/fleet_alerts.h"

#include <QPointer>
#include <string>

#include "publish/interface_text.h"
#include "rooms/gateway_rssi.h"

namespace quorrel {

namespace {

// Whether `gateway` (a "<gateway>/<scanner>" source) can hear now: the console is connected
// and the gateway is not marked offline. A gateway never announced counts as online, as it
// does in the device list.
bool GatewayListening(FleetSource& fleet, const SourceInfo& source) {
    if (source.kind != SourceKind::kGateway)
        return true;
    if (!fleet.subscriber().connected())
        return false;
    const std::map<std::string, bool>& gateways = fleet.feeder().gateways();
    auto found = gateways.find(std::string(GatewayOfSource(source.name)));
    return found == gateways.end() || found->second;
}

}  // namespace

void FollowFleetAlerts(AlertTap& tap, FleetSource& source) {
    QPointer<FleetSource> fleet(&source);
    tap.SetListening([fleet](const SourceInfo& receiver) {
        return !fleet || GatewayListening(*fleet, receiver);
    });
    const std::shared_ptr<KnownDeviceRegister> known = tap.known();
    tap.AddHoldListener([fleet, known](size_t device, const SourceInfo& receiver, bool held) {
        if (!fleet)
            return;
        const std::string& name = known->devices()[device].name;
        const std::string gateway(GatewayOfSource(receiver.name));
        fleet->log()(
            held ? Words(InterfaceText("Alerts",
                                       "告警：%1 最后由离线的网关 %2 听到：%1 的离开暂不计时，"
                                       "直到它再被听到或 %2 回来",
                                       "alerts: %1 was last heard by %2, now offline: its "
                                       "absence waits until it is heard or %2 is back"),
                         name, gateway)
                 : Words(InterfaceText("Alerts", "告警：%1 的离开重新计时",
                                       "alerts: the absence of %1 counts again"),
                         name));
    });
}

}  // namespace quorrel
