// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the latest reading of each sensor, as every report's analysis reads it, in the Sensors
// view's rows; the view shows them on the window's view timer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sensor_rows.h"
#include "feed/report_tap.h"

namespace quorrel {

class SensorTap : public ReportTap {
public:
    using Addresses = std::vector<std::string>;

    // `forget` takes the rows of the advertisers forgotten out of `rows` in a way the view
    // follows; without one they are taken out directly.
    explicit SensorTap(std::shared_ptr<SensorRows> rows,
                       std::function<void(const Addresses&)> forget = nullptr)
        : rows_(std::move(rows)), forget_(std::move(forget)) {}

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    // A forgotten advertiser loses its row. (The analysis's keyring tells a wrong key of its
    // again when it comes back.)
    void OnForgotten(const Addresses& addresses) override;
    TapCounts Counts() const override { return {"sensors", seen_, 0}; }

private:
    std::shared_ptr<SensorRows> rows_;
    std::function<void(const Addresses&)> forget_;
    uint64_t seen_ = 0;
};

}  // namespace quorrel
