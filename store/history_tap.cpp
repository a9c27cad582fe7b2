// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/history_tap.h"

#include <cstring>
#include <utility>

#include "dissect/report_analysis.h"
#include "feed/source_info.h"
#include "known/known_devices_file.h"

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
    const SightingRecord& record = table_[*index];
    // The readings go only with their report: the store sums them under the advertiser that
    // the report has just given it.
    StoredReport stored = MakeStoredReport(record, report.arrivalUs, source.id, decoded.AdvData(),
                                           decoded.AdvDataSize());
    // The one identity the report's analysis found, beside the address.
    if (const KnownDevice* device = AnalysisOf(decoded).identity()) {
        std::memcpy(stored.identity, device->name.data(), StoredIdentityLength(device->name));
    }
    if (store_.Submit(stored)) {
        SubmitValues(record, report.arrivalUs, decoded);
        SubmitEvents(record, report.arrivalUs, decoded);
    }
}

void HistoryTap::SubmitValues(const SightingRecord& record, int64_t timeUs,
                              const DecodedReport& decoded) {
    const SensorReading& reading = SensorReadingOf(decoded);
    if (reading.values.empty())
        return;
    StoredValues values;
    values.timeUs = timeUs;
    std::memcpy(values.address, record.mac, sizeof values.address);
    for (const SensorValue& value : reading.values) {
        if (values.count == StoredValues::kMax)
            break;
        values.values[values.count++] = StoredValue{value.key, value.number};
    }
    if (store_.Submit(values))
        valuesAccepted_.fetch_add(1, std::memory_order_relaxed);
    else
        valuesRefused_.fetch_add(1, std::memory_order_relaxed);
}

// Counted with the readings: like them, events ride with their report.
void HistoryTap::SubmitEvents(const SightingRecord& record, int64_t timeUs,
                              const DecodedReport& decoded) {
    const std::vector<SensorEvent>& events = SensorEventsOf(decoded);
    if (events.empty())
        return;
    StoredEvents stored;
    stored.timeUs = timeUs;
    std::memcpy(stored.address, record.mac, sizeof stored.address);
    for (const SensorEvent& event : events) {
        if (stored.count == StoredEvents::kMax)
            break;
        stored.events[stored.count++] =
            StoredEvent{event.key, event.type, event.value, event.count};
    }
    if (store_.Submit(stored))
        valuesAccepted_.fetch_add(1, std::memory_order_relaxed);
    else
        valuesRefused_.fetch_add(1, std::memory_order_relaxed);
}

TapCounts HistoryTap::Counts() const {
    TapCounts counts;
    counts.name = "history";
    // What the store kept or still holds; the reports a failed database lost count as
    // dropped, not as seen. A sensor's readings ride with their report and are not counted
    // as reports of their own.
    counts.seen =
        store_.accepted() - store_.lost() - valuesAccepted_.load(std::memory_order_relaxed);
    counts.dropped = store_.dropped() - valuesRefused_.load(std::memory_order_relaxed);
    // The queue holds readings beside reports: its depth is what waits, of either kind.
    counts.queue = "history";
    counts.queued = store_.queued();
    counts.bound = store_.capacity();
    return counts;
}

}  // namespace quorrel
