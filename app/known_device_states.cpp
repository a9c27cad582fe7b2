// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/known_device_states.h"

#include <algorithm>

#include "dissect/report_analysis.h"
#include "sightings/clock_readings.h"

namespace quorrel {

namespace {

// A device whose rules say when it counts as gone is present for as long; the longest of its
// rules wins, so that the page never calls a device gone before its alert does.
int64_t PresentUs(const KnownDevice& device) {
    double seconds = 0;
    for (const AlertRule& rule : device.alerts) {
        if (rule.kind == AlertKind::Leaves)
            seconds = std::max(seconds, rule.absenceS);
    }
    if (seconds <= 0)
        seconds = double(KnownDeviceStates::kPresentSeconds);
    return static_cast<int64_t>(seconds * 1e6);
}

}  // namespace

KnownDeviceStates::KnownDeviceStates(std::shared_ptr<KnownDeviceRegister> known)
    : known_(std::move(known)) {
    states_.resize(known_->devices().size());
    for (const KnownDevice& device : known_->devices())
        presentUs_.push_back(PresentUs(device));
}

void KnownDeviceStates::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    if (!decoded.IsScan())
        return;
    ++seen_;
    const int64_t heardUs = clock_.Heard(report.arrivalUs, SteadyNowUs(), WallNowUs());
    ReportAnalysis& analysis = AnalysisOf(decoded);
    const KnownDevice* device = analysis.identity();
    if (!device)
        return;
    KnownDeviceState& state = states_[static_cast<size_t>(device - known_->devices().data())];
    state.heard = true;
    state.lastHeardUs = heardUs;
    state.address = decoded.frame.addressText;
    state.rssi = decoded.frame.rssi;
    // A device that sends its values in some adverts only keeps the latest ones it sent.
    const std::vector<SensorValue>& values = analysis.sensor().values;
    if (!values.empty())
        state.values = values;
}

int64_t KnownDeviceStates::NowUs() const {
    return clock_.Now(SteadyNowUs(), WallNowUs());
}

bool KnownDeviceStates::Present(size_t device) const {
    const KnownDeviceState& state = states_[device];
    return state.heard && NowUs() - state.lastHeardUs < presentUs_[device];
}

}  // namespace quorrel
