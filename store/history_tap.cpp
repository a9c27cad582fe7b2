// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/history_tap.h"

#include <utility>

#include "feed/source_info.h"

namespace quorrel {

HistoryTap::HistoryTap(const SightingTable& table, HistoryOptions options)
    : table_(table), store_(std::move(options)) {}

void HistoryTap::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    // A counter reply names no advertiser: the history has nothing to keep of it.
    if (!decoded.IsScan())
        return;
    std::optional<size_t> index = table_.Find(decoded.frame.addressText);
    if (!index)
        return;
    const SourceInfo& source = *report.source;
    if (source.id >= announced_.size())
        announced_.resize(source.id + 1, false);
    if (!announced_[source.id]) {
        // Retried with the next report of the source when the queue is full.
        announced_[source.id] = store_.Submit(
            StoredSource{source.id, SourceKindName(source.kind), source.name, source.path});
    }
    store_.Submit(MakeStoredReport(table_[*index], report.arrivalUs, source.id, decoded.AdvData(),
                                   decoded.AdvDataSize()));
}

TapCounts HistoryTap::Counts() const {
    TapCounts counts;
    counts.name = "history";
    // What the store kept or still holds; the reports a failed database lost count as
    // dropped, not as seen.
    counts.seen = store_.accepted() - store_.lost();
    counts.dropped = store_.dropped();
    return counts;
}

}  // namespace quorrel
