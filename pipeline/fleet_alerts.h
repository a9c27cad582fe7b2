// SPDX-License-Identifier: GPL-3.0-or-later
// The known devices' alerts of a console, over the whole fleet: the alert tap takes every
// gateway's reports anyway; this tells it which gateways can hear now. A gateway offline (its
// will or state message said so) or the console's broker away cannot hear a device, so a
// device last heard by one does not "leave" meanwhile: its absence counts again once the
// gateway is back (or another hears it), and each hold and its end is one line of the log.
// Without this, a broker restart would make every known device leave at once.
#pragma once

#include "alerts/alert_tap.h"
#include "pipeline/fleet_wiring.h"

namespace quorrel {

// `source` may go before `tap`: from then on every receiver counts as hearing again.
void FollowFleetAlerts(AlertTap& tap, FleetSource& source);

}  // namespace quorrel
