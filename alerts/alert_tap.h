// SPDX-License-Identifier: GPL-3.0-or-later
// Follows the known devices' alerts through the reports: each report of a known device moves
// its conditions on, and a timer moves on those that the clock alone changes (a device that
// falls silent leaves; a hold time runs out). Every alert that starts or ends goes to each
// listener once: the log, the command line's output, a desktop notification, MQTT.
//
// The time is the reports' own (ForgettingClock): a replay at full speed runs its alerts at
// the capture's pace, and between reports the steady clock moves it on.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "alerts/alert_notice.h"
#include "feed/report_tap.h"
#include "known/alert_tracker.h"
#include "known/known_device_register.h"
#include "sightings/forgetting_clock.h"

namespace quorrel {

class AlertTap : public QObject, public ReportTap {
    Q_OBJECT
public:
    using Listener = std::function<void(const AlertNotice&)>;

    // The timer runs once the event loop does.
    explicit AlertTap(std::shared_ptr<KnownDeviceRegister> known, int tickMs = 1000);

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override { return {"alerts", seen_, 0}; }

    // Whether the device's rule holds now (for the devices' page and the published state).
    bool Active(size_t device, size_t rule) const;
    uint64_t alertsSent() const { return sent_; }

private:
    void Tick();
    void Deliver(size_t device, const std::vector<AlertEvent>& events);
    int64_t NowUs() const;

    std::shared_ptr<KnownDeviceRegister> known_;
    // One per known device, none for a device without alerts.
    std::vector<std::optional<AlertTracker>> trackers_;
    std::vector<std::string> lastAddress_;
    std::vector<Listener> listeners_;
    ForgettingClock clock_;
    QTimer timer_;
    uint64_t seen_ = 0;
    uint64_t sent_ = 0;
};

}  // namespace quorrel
