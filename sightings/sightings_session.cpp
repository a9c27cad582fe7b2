// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/sightings_session.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "decode/wall_clock.h"
#include "sightings/time_text.h"

namespace quorrel {

namespace {

// time()'s whole seconds from Unix milliseconds, rounding down also before 1970.
int64_t WholeSeconds(int64_t epochMs) {
    // Written without negating, which would overflow for the earliest time there is.
    return epochMs / 1000 - (epochMs % 1000 < 0 ? 1 : 0);
}

}  // namespace

int64_t SystemClock::NowMs() {
    return ::quorrel::NowMs();
}

int64_t SystemClock::NowUs() {
    return ::quorrel::NowUs();
}

int64_t Clock::SteadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Not a delegating constructor: naming ownTable_ in the arguments of another constructor
// would touch the object before its lifetime begins.
SightingsSession::SightingsSession(Frontend& frontend, Clock& clock)
    : frontend_(frontend), clock_(clock), table_(ownTable_) {}

SightingsSession::SightingsSession(Frontend& frontend, Clock& clock, SightingTable& table)
    : frontend_(frontend), clock_(clock), table_(table) {}

void SightingsSession::ApplyReport(const DecodedReport& report, int64_t arrivalMs) {
    // A handler that throws (the window shows the message and goes on) must not leave the
    // report's time behind for the next one.
    struct TimeScope {
        std::optional<int64_t>& time;
        ~TimeScope() { time.reset(); }
    } scope{reportTimeMs_};
    reportTimeMs_ = arrivalMs;
    // A time in milliseconds at the ends of its range has no microsecond form; it stays at the end.
    const int64_t arrivalUs = std::clamp(arrivalMs, std::numeric_limits<int64_t>::min() / 1000,
                                         std::numeric_limits<int64_t>::max() / 1000) *
                              1000;
    // The clocks are read only when something is forgotten by them; otherwise the report's own
    // time is all a record needs.
    lastHeardUs_ = forgetting_
                       ? forgettingClock_.Heard(arrivalUs, clock_.SteadyUs(), clock_.NowUs())
                       : arrivalUs;
    ApplyDecodedReport(*this, report);
}

int64_t SightingsSession::ForgettingNowUs() {
    return forgettingClock_.Now(clock_.SteadyUs(), clock_.NowUs());
}

std::vector<std::string> SightingsSession::ForgetHeardBefore(int64_t beforeUs) {
    std::vector<std::string> forgotten;
    if (table_.ForgetHeardBefore(beforeUs, forgotten) > 0) {
        touched_.reset();
        // The rows were indices into the table, which has closed its gaps.
        stats_.Rebuild(table_);
    }
    return forgotten;
}

std::string SightingsSession::NowText() {
    return quorrel::NowText(NowMs(), regional_);
}

const ReceiveFilter& SightingsSession::CurrentFilter() {
    const FilterTexts& texts = frontend_.ReadFilterTexts();
    if (!haveFilter_ || texts != lastTexts_) {
        lastTexts_ = texts;
        lastFilter_ = ReadReceiveFilter(texts);
        haveFilter_ = true;
    }
    return lastFilter_;
}

void SightingsSession::RecordSighting(const std::string& address, int32_t rssi) {
    // The alarm goes off for every scan report, before any filter is looked at.
    frontend_.RaiseSightingAlarm();
    touched_ = table_.RecordSighting(address, rssi, WholeSeconds(NowMs()), lastHeardUs_);
}

void SightingsSession::AddRecordRow(const std::string& address, int32_t rssi) {
    if (!PassesRecordFilter(CurrentFilter(), address, rssi))
        return;
    records_.Append(address, rssi, NowMs());
}

void SightingsSession::SetSightingName(const std::string& address, std::string_view name) {
    if (auto index = table_.SetSightingName(address, name))
        touched_ = index;
}

void SightingsSession::SetSightingRemark(const std::string& address, const std::string& remark) {
    if (auto index = table_.SetSightingRemark(address, remark))
        touched_ = index;
}

void SightingsSession::RefreshStatsView() {
    stats_.Refresh(table_, CurrentFilter(), touched_);
    touched_.reset();
}

void SightingsSession::ClearSightings() {
    table_.Clear();
    touched_.reset();
    // The statistics rows are indices into the table, so they cannot outlive it.
    stats_.Clear();
}

void SightingsSession::ClearRecordRows() {
    records_.Clear();
}

void SightingsSession::ClearStatsRows() {
    stats_.Clear();
}

}  // namespace quorrel
