// SPDX-License-Identifier: GPL-3.0-or-later
// A sightings session fed by hand, with a fixed clock and the filter off.
#pragma once

#include <string>

#include "sightings/sightings_session.h"
#include "sightings/testing/manual_clock.h"
#include "sightings/testing/quiet_frontend.h"

namespace quorrel::testing {

struct SessionFixture {
    QuietFrontend frontend;
    ManualClock clock{1700000000123};
    SightingsSession session{frontend, clock};

    // One scan report as the report handler passes it on.
    void Report(const std::string& address, int32_t rssi, const std::string& name = "") {
        session.RecordSighting(address, rssi);
        session.AddRecordRow(address, rssi);
        if (!name.empty()) {
            session.SetSightingName(address, name);
        }
        session.RefreshStatsView();
    }
};

}  // namespace quorrel::testing
