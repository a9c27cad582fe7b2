// SPDX-License-Identifier: GPL-3.0-or-later
// The history store as a tap on the report feed: for every scan report it copies the
// advertiser's record, as the sighting table holds it after the report, to the store's queue.
// A known sensor's report is followed by its readings. It never waits; what the store's thread
// cannot take in time is dropped and counted.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dissect/sensors/sensor_reader.h"
#include "feed/report_tap.h"
#include "sightings/sighting_table.h"
#include "store/history_store.h"

namespace quorrel {

class HistoryTap : public ReportTap {
public:
    // `table` is the table the feed's session updates; it must outlive the tap. Encrypted
    // sensors' readings are decrypted with the keyring's keys.
    HistoryTap(const SightingTable& table, HistoryOptions options,
               std::shared_ptr<SensorKeyring> keyring = nullptr);

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override;

    HistoryStore& store() { return store_; }

private:
    void SubmitValues(const SightingRecord& record, int64_t timeUs, const DecodedReport& decoded);

    const SightingTable& table_;
    SensorReader sensors_;
    std::vector<bool> announced_;  // by source id: the store has the source's description
    HistoryStore store_;
};

}  // namespace quorrel
