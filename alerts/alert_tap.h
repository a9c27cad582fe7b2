// SPDX-License-Identifier: GPL-3.0-or-later
// Follows the known devices' alerts through the reports: each report of a known device moves
// its conditions on, and a timer moves on those that the clock alone changes (a device that
// falls silent leaves; a hold time runs out). Every alert that starts or ends goes to each
// listener once: the log, the command line's output, a desktop notification, MQTT.
//
// The time is the reports' own (ForgettingClock): a replay at full speed runs its alerts at
// the capture's pace, and between reports the steady clock moves it on.
//
// Every receiver's reports count together: a console's gateways are one set of ears. A device
// leaves when none has heard it for the time, appears when the first hears it, is above an
// RSSI limit when the strongest hears it above (StrongestHearing), and has the value the
// latest report gave. A device whose last receiver is gone (a gateway offline, the console's
// broker away, see SetListening) is not counted absent meanwhile: nobody can hear it.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "alerts/alert_notice.h"
#include "alerts/strongest_hearing.h"
#include "feed/report_tap.h"
#include "known/alert_tracker.h"
#include "known/known_device_register.h"
#include "sightings/forgetting_clock.h"

namespace quorrel {

class AlertTap : public QObject, public ReportTap {
    Q_OBJECT
public:
    using Listener = std::function<void(const AlertNotice&)>;
    // Whether a receiver hears what is around it now; all do unless told otherwise.
    using Listening = std::function<bool(const SourceInfo& source)>;
    // A device with "appears" or "leaves" whose absence stopped counting (`held`: its last
    // receiver went away) or counts again (that receiver is back, or another heard it).
    using HoldListener = std::function<void(size_t device, const SourceInfo& source, bool held)>;

    // The timer runs once the event loop does.
    explicit AlertTap(std::shared_ptr<KnownDeviceRegister> known, int tickMs = 1000);

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void SetListening(Listening listening) { listening_ = std::move(listening); }
    void AddHoldListener(HoldListener listener) { holdListeners_.push_back(std::move(listener)); }

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override { return {"alerts", seen_, 0}; }

    // Whether the device's rule holds now (for the devices' page and the published state).
    bool Active(size_t device, size_t rule) const;
    uint64_t alertsSent() const { return sent_; }
    const std::shared_ptr<KnownDeviceRegister>& known() const { return known_; }

private:
    void Tick();
    void Deliver(size_t device, const std::vector<AlertEvent>& events);
    // Whether the device's absence counts at this tick; says when that changes.
    bool Audible(size_t device);
    int64_t NowUs() const;

    std::shared_ptr<KnownDeviceRegister> known_;
    // One per known device, none for a device without alerts.
    std::vector<std::optional<AlertTracker>> trackers_;
    std::vector<std::string> lastAddress_;
    std::vector<const SourceInfo*> lastSource_;  // per device; null: never heard
    std::vector<StrongestHearing> strongest_;    // per device
    std::vector<bool> held_;                     // per device: its absence does not count now
    std::vector<bool> timesPresence_;            // per device: it has "appears" or "leaves"
    Listening listening_;
    std::vector<HoldListener> holdListeners_;
    std::vector<Listener> listeners_;
    ForgettingClock clock_;
    QTimer timer_;
    uint64_t seen_ = 0;
    uint64_t sent_ = 0;
};

}  // namespace quorrel
