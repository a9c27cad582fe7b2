// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the fleet's console (quorrel --mqtt-source URL): the fleet source on the
// window's pipeline, the gateways' comings and goings in the log, and a label at the right of
// the status bar with how many gateways are online and which are not. Without --mqtt-source
// none of it exists and the window is as designed.
#pragma once

#include <QObject>
#include <memory>

#include "fleet/fleet_arguments.h"

class QLabel;
namespace quorrel {
class WindowFeatures;
}

namespace quorrel {

class FleetSource;
class Publisher;

class WindowFleet : public QObject {
public:
    // Lives as long as `form`, as its child. The rooms go out through `publishing` (the
    // window's --mqtt publisher), else through a publisher of the fleet's own.
    WindowFleet(WindowFeatures& window, const FleetArguments& arguments,
                Publisher* publishing = nullptr);
    ~WindowFleet() override;

private:
    void ShowGateways();

    std::unique_ptr<FleetSource> source_;
    QLabel* label_ = nullptr;
    std::string broker_;
};

}  // namespace quorrel
