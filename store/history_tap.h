// SPDX-License-Identifier: GPL-3.0-or-later
// The history store as a tap on the report feed: for every scan report it copies the
// advertiser's record, as the sighting table holds it after the report, to the store's queue.
// A known sensor's report is followed by its readings. It never waits; what the store's thread
// cannot take in time is dropped and counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "feed/report_tap.h"
#include "sightings/sighting_table.h"
#include "store/history_store.h"

namespace quorrel {

class HistoryTap : public ReportTap {
public:
    // `table` is the table the feed's session updates; it must outlive the tap. A sensor's
    // readings are those of the report's analysis, made with the program's keys.
    HistoryTap(const SightingTable& table, HistoryOptions options);

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override;

    HistoryStore& store() { return store_; }

private:
    void SubmitValues(const SightingRecord& record, int64_t timeUs, const DecodedReport& decoded);
    void SubmitEvents(const SightingRecord& record, int64_t timeUs, const DecodedReport& decoded);

    const SightingTable& table_;
    std::vector<bool> announced_;  // by source id: the store has the source's description
    // The readings handed to the store and refused by its full queue; read by Counts() on
    // any thread.
    std::atomic<uint64_t> valuesAccepted_{0};
    std::atomic<uint64_t> valuesRefused_{0};
    HistoryStore store_;
};

}  // namespace quorrel
