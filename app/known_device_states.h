// SPDX-License-Identifier: GPL-3.0-or-later
// What the window knows of each known device: when it was last heard (the report's own time),
// from which address, how strong, and its latest sensor values. One entry per device of the
// devices file, so it is bounded by the file; fed by every report of a known device, read by
// the Devices tab.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dissect/sensors/sensor_reading.h"
#include "feed/report_tap.h"
#include "known/known_device_register.h"
#include "sightings/forgetting_clock.h"

namespace quorrel {

struct KnownDeviceState {
    bool heard = false;
    int64_t lastHeardUs = 0;  // on the reports' clock, since 1970
    std::string address;      // the address it was last heard from
    int rssi = 0;
    std::vector<SensorValue> values;  // the latest reading that had any
};

class KnownDeviceStates : public ReportTap {
public:
    explicit KnownDeviceStates(std::shared_ptr<KnownDeviceRegister> known);

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override { return {"known devices", seen_, 0}; }

    const KnownDeviceRegister& known() const { return *known_; }
    const std::vector<KnownDeviceState>& states() const { return states_; }
    // The reports' clock now: the latest report's time moved on by the time since it came.
    int64_t NowUs() const;
    // Heard within the device's "leaves after" time, or within kPresentSeconds without one.
    bool Present(size_t device) const;

    static constexpr int64_t kPresentSeconds = 60;

private:
    std::shared_ptr<KnownDeviceRegister> known_;
    std::vector<KnownDeviceState> states_;
    std::vector<int64_t> presentUs_;  // per device: how long a report keeps it present
    ForgettingClock clock_;
    uint64_t seen_ = 0;
};

}  // namespace quorrel
