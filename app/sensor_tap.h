// SPDX-License-Identifier: GPL-3.0-or-later
// Reads every report's advert for a sensor's values and keeps the latest reading of each
// sensor in the Sensors view's rows; the view shows them on the window's view timer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/sensor_reader.h"
#include "app/sensor_rows.h"
#include "feed/report_tap.h"

namespace quorrel {

class SensorTap : public ReportTap {
public:
    using Addresses = std::vector<std::string>;

    // `wrongKey` is told the address of an advertiser whose key does not verify, once per
    // advertiser: the log says so without repeating it for every advert. `forget` takes the
    // rows of the advertisers forgotten out of `rows` in a way the view follows; without one
    // they are taken out directly.
    SensorTap(std::shared_ptr<SensorRows> rows, std::shared_ptr<const SensorKeys> keys,
              std::function<void(const std::string& address)> wrongKey,
              std::function<void(const Addresses&)> forget = nullptr)
        : rows_(std::move(rows)),
          reader_(std::move(keys)),
          wrongKey_(std::move(wrongKey)),
          forget_(std::move(forget)) {}

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    // A forgotten advertiser loses its row, and a wrong key of its is told again when it
    // comes back.
    void OnForgotten(const Addresses& addresses) override;
    TapCounts Counts() const override { return {"sensors", seen_, 0}; }

private:
    std::shared_ptr<SensorRows> rows_;
    WindowSensorReader reader_;
    std::function<void(const std::string&)> wrongKey_;
    std::function<void(const Addresses&)> forget_;
    std::unordered_set<std::string> toldWrongKey_;
    uint64_t seen_ = 0;
};

}  // namespace quorrel
