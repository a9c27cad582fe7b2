// SPDX-License-Identifier: GPL-3.0-or-later
// Reads every report's advert for a sensor's values and keeps the latest reading of each
// sensor in the Sensors view's rows; the view shows them on the window's view timer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "app/sensor_reader.h"
#include "app/sensor_rows.h"
#include "feed/report_tap.h"

namespace quorrel {

class SensorTap : public ReportTap {
public:
    // `wrongKey` is told the address of an advertiser whose key does not verify, once per
    // advertiser: the log says so without repeating it for every advert.
    SensorTap(std::shared_ptr<SensorRows> rows, std::shared_ptr<const SensorKeys> keys,
              std::function<void(const std::string& address)> wrongKey)
        : rows_(std::move(rows)), reader_(std::move(keys)), wrongKey_(std::move(wrongKey)) {}

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override { return {"sensors", seen_, 0}; }

private:
    std::shared_ptr<SensorRows> rows_;
    WindowSensorReader reader_;
    std::function<void(const std::string&)> wrongKey_;
    std::unordered_set<std::string> toldWrongKey_;
    uint64_t seen_ = 0;
};

}  // namespace quorrel
