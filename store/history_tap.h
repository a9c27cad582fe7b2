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
    void OnForgotten(const std::vector<std::string>& addresses) override;

    HistoryStore& store() { return store_; }

private:
    void SubmitValues(const SightingRecord& record, int64_t timeUs, const DecodedReport& decoded);

    const SightingTable& table_;
    SensorReader sensors_;
    std::vector<bool> announced_;  // by source id: the store has the source's description
    // The readings handed to the store and refused by its full queue; read by Counts() on
    // any thread.
    std::atomic<uint64_t> valuesAccepted_{0};
    std::atomic<uint64_t> valuesRefused_{0};
    HistoryStore store_;
};

}  // namespace quorrel
