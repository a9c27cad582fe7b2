// SPDX-License-Identifier: GPL-3.0-or-later
// The history store as a tap on the report feed: for every scan report it copies the
// advertiser's record, as the sighting table holds it after the report, to the store's queue.
// It never waits; what the store's thread cannot take in time is dropped and counted.
#pragma once

#include <cstdint>
#include <vector>

#include "feed/report_tap.h"
#include "sightings/sighting_table.h"
#include "store/history_store.h"

namespace quorrel {

class HistoryTap : public ReportTap {
public:
    // `table` is the table the feed's session updates; it must outlive the tap.
    HistoryTap(const SightingTable& table, HistoryOptions options);

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override;

    HistoryStore& store() { return store_; }

private:
    const SightingTable& table_;
    std::vector<bool> announced_;  // by source id: the store has the source's description
    HistoryStore store_;
};

}  // namespace quorrel
