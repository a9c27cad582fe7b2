// SPDX-License-Identifier: GPL-3.0-or-later
#include "feed/report_feed.h"

#include <algorithm>

namespace quorrel {

ReportFeed::ReportFeed(SightingsSession& session, std::function<bool()> stopReceiving)
    : session_(session), stopReceiving_(std::move(stopReceiving)) {}

const SourceInfo& ReportFeed::Source(SourceKind kind, const std::string& name,
                                     const std::string& path) {
    std::string key = std::string(SourceKindName(kind)) + '\n' + path + '\n' + name;
    auto found = sourceByKey_.find(key);
    if (found != sourceByKey_.end())
        return *found->second;
    SourceInfo& made = sources_.emplace_back();
    made.id = static_cast<uint32_t>(sources_.size() - 1);
    made.kind = kind;
    made.name = name;
    made.path = path;
    sourceByKey_.emplace(std::move(key), &made);
    return made;
}

void ReportFeed::Push(const FeedReport& report) {
    if (stopReceiving_ && stopReceiving_()) {
        ++stopped_;
        return;  // dropped, not held back
    }
    ++taken_;
    const DecodedReport decoded(report.data, report.size);
    analysis_.Reset(decoded);
    decoded.analysis = &analysis_;
    // Milliseconds rounded down, also before 1970, as the clock gives them.
    int64_t arrivalMs = report.arrivalUs / 1000 - (report.arrivalUs % 1000 < 0 ? 1 : 0);
    session_.ApplyReport(decoded, arrivalMs);
    for (ReportTap* tap : taps_)
        tap->OnReport(report, decoded);
    if (forgetAfterUs_ > 0 && session_.lastHeardUs() >= nextSweepUs_)
        ForgetAt(session_.lastHeardUs());
}

void ReportFeed::SetForgetAfter(int64_t seconds) {
    forgetAfterUs_ = seconds > 0 ? seconds * 1'000'000 : 0;
    session_.SetForgetting(forgetAfterUs_ > 0);
    // Walking the table costs a pass over it, so it is walked a sixtieth of the time an
    // advertiser is kept, at least once a second and at most once a minute apart: an
    // advertiser then leaves within a few percent of its time.
    sweepEveryUs_ = std::clamp<int64_t>(forgetAfterUs_ / 60, 1'000'000, 60'000'000);
    nextSweepUs_ = 0;
}

void ReportFeed::ForgetUnheard() {
    if (forgetAfterUs_ <= 0)
        return;
    const int64_t nowUs = session_.ForgettingNowUs();
    if (nowUs >= nextSweepUs_)
        ForgetAt(nowUs);
}

void ReportFeed::ForgetAt(int64_t nowUs) {
    nextSweepUs_ = nowUs + sweepEveryUs_;
    const std::vector<std::string> gone = session_.ForgetHeardBefore(nowUs - forgetAfterUs_);
    if (gone.empty())
        return;
    forgotten_ += gone.size();
    analysis_.Forget(gone);
    for (ReportTap* tap : taps_)
        tap->OnForgotten(gone);
}

void ReportFeed::AddTap(ReportTap* tap) {
    if (std::find(taps_.begin(), taps_.end(), tap) == taps_.end())
        taps_.push_back(tap);
}

void ReportFeed::RemoveTap(ReportTap* tap) {
    taps_.erase(std::remove(taps_.begin(), taps_.end(), tap), taps_.end());
}

std::vector<TapCounts> ReportFeed::Counts() const {
    std::vector<TapCounts> counts;
    for (const ReportTap* tap : taps_)
        counts.push_back(tap->Counts());
    return counts;
}

}  // namespace quorrel
