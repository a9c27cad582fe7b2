// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the fleet's console (quorrel --mqtt-source URL): the fleet source on the
// window's pipeline, the gateways' comings and goings in the log, a label at the right of the
// status bar with how many gateways are online and which are not, the gateways in the device
// list after the scanners and the adapters, a Rooms tab after every other page, and in the
// detail windows the advertiser's room and RSSI per gateway. Without --mqtt-source none of it
// exists and the window is as designed.
#pragma once

#include <QObject>
#include <memory>

#include "pipeline/fleet_arguments.h"

class QLabel;
namespace quorrel {
class WindowFeatures;
}

namespace quorrel {

class FleetSource;
class GatewayEntries;
class RoomsPage;
class Publisher;

class WindowFleet : public QObject {
public:
    // Lives as long as `form`, as its child. The rooms go out through `publishing` (the
    // window's --mqtt publisher), else through a publisher of the fleet's own.
    WindowFleet(WindowFeatures& window, const FleetArguments& arguments,
                Publisher* publishing = nullptr);
    ~WindowFleet() override;

    // The Rooms tab; null when the fleet could not be taken.
    RoomsPage* roomsPage() const { return rooms_; }
    // The fleet's source on the window's pipeline; null when the fleet could not be taken.
    FleetSource* source() const { return source_.get(); }

private:
    void ShowGateways();

    std::unique_ptr<FleetSource> source_;
    QLabel* label_ = nullptr;
    RoomsPage* rooms_ = nullptr;
    std::shared_ptr<GatewayEntries> gateways_;
    std::string broker_;
};

}  // namespace quorrel
