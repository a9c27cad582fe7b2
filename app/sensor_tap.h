// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the latest reading of each sensor, as every report's analysis reads it, in the Sensors
// view's rows; the view shows them on the window's view timer.
#pragma once

#include <memory>

#include "app/sensor_rows.h"
#include "feed/report_tap.h"

namespace quorrel {

class SensorTap : public ReportTap {
public:
    explicit SensorTap(std::shared_ptr<SensorRows> rows) : rows_(std::move(rows)) {}

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override { return {"sensors", seen_, 0}; }

private:
    std::shared_ptr<SensorRows> rows_;
    uint64_t seen_ = 0;
};

}  // namespace quorrel
