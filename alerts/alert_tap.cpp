// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/alert_tap.h"

#include <cstring>

#include "dissect/report_analysis.h"
#include "sightings/clock_readings.h"

namespace quorrel {

AlertTap::AlertTap(std::shared_ptr<KnownDeviceRegister> known, int tickMs)
    : known_(std::move(known)) {
    const std::vector<KnownDevice>& devices = known_->devices();
    trackers_.resize(devices.size());
    lastAddress_.resize(devices.size());
    lastSource_.resize(devices.size(), nullptr);
    strongest_.resize(devices.size());
    held_.resize(devices.size(), false);
    timesPresence_.resize(devices.size(), false);
    for (size_t k = 0; k < devices.size(); ++k) {
        if (!devices[k].alerts.empty())
            trackers_[k].emplace(devices[k].alerts);
        for (const AlertRule& rule : devices[k].alerts) {
            if (rule.kind == AlertKind::Appears || rule.kind == AlertKind::Leaves)
                timesPresence_[k] = true;
        }
    }
    connect(&timer_, &QTimer::timeout, this, &AlertTap::Tick);
    timer_.start(tickMs);
}

void AlertTap::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    if (!decoded.IsScan())
        return;
    ++seen_;
    ReportAnalysis& analysis = AnalysisOf(decoded);
    const KnownDevice* device = analysis.identity();
    if (!device)
        return;
    const size_t index = static_cast<size_t>(device - known_->devices().data());
    if (!trackers_[index])
        return;
    // The clock follows the reports of the devices it times; the steady clock moves it on
    // between them.
    const int64_t heardUs = clock_.Heard(report.arrivalUs, SteadyNowUs(), WallNowUs());
    lastAddress_[index] = decoded.frame.addressText;
    lastSource_[index] = report.source;
    const int rssi = strongest_[index].Take(report.source, decoded.frame.rssi, heardUs);
    // The sensor's values are read only for a device whose rules ask for one.
    const ValueOf values = [&analysis](std::string_view key) -> std::optional<double> {
        for (const SensorValue& value : analysis.sensor().values) {
            if (key == value.key)
                return value.number;
        }
        return std::nullopt;
    };
    std::vector<AlertEvent> events;
    trackers_[index]->Heard(double(heardUs) / 1e6, rssi, values, events);
    Deliver(index, events);
}

bool AlertTap::Active(size_t device, size_t rule) const {
    return device < trackers_.size() && trackers_[device] && trackers_[device]->Active(rule);
}

int64_t AlertTap::NowUs() const {
    return clock_.Now(SteadyNowUs(), WallNowUs());
}

void AlertTap::Tick() {
    const double nowS = double(NowUs()) / 1e6;
    for (size_t k = 0; k < trackers_.size(); ++k) {
        if (!trackers_[k])
            continue;
        if (!Audible(k))
            trackers_[k]->Unheard(nowS);
        std::vector<AlertEvent> events;
        trackers_[k]->Tick(nowS, events);
        Deliver(k, events);
    }
}

bool AlertTap::Audible(size_t device) {
    const SourceInfo* source = lastSource_[device];
    const bool held = source && listening_ && !listening_(*source);
    if (held != held_[device]) {
        held_[device] = held;
        if (timesPresence_[device]) {
            for (const HoldListener& listener : holdListeners_)
                listener(device, *source, held);
        }
    }
    return !held;
}

void AlertTap::Deliver(size_t device, const std::vector<AlertEvent>& events) {
    for (const AlertEvent& event : events) {
        const AlertRule& rule = trackers_[device]->rules()[event.rule];
        AlertNotice notice;
        notice.device = known_->devices()[device].name;
        notice.rule = rule.text;
        notice.quantity = rule.quantity;
        notice.started = event.started;
        notice.atUs = static_cast<int64_t>(event.atS * 1e6);
        notice.value = event.value;
        notice.address = lastAddress_[device];
        notice.deviceIndex = device;
        notice.ruleIndex = event.rule;
        ++sent_;
        for (const Listener& listener : listeners_)
            listener(notice);
    }
}

}  // namespace quorrel
