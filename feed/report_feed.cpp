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
    int64_t arrivalMs =
        report.arrivalUs >= 0 ? report.arrivalUs / 1000 : -((-report.arrivalUs + 999) / 1000);
    session_.ApplyReport(decoded, arrivalMs);
    for (ReportTap* tap : taps_)
        tap->OnReport(report, decoded);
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
