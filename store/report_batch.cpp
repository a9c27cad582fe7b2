// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/report_batch.h"

#include <algorithm>
#include <cstring>

namespace quorrel {

namespace {

// Sums reports, readings and events in memory between commits. A report first updates its
// advertiser's row, then the row of its minute and source; hash maps lead from a key to a row's
// position, and minutes, readings and events name their advertiser by such a position. Readings
// and events find the advertiser by address, so their report must be added first. Rows are only
// appended until Clear empties everything together, which keeps the positions valid.
constexpr int64_t kMinuteUs = 60'000'000;

}  // namespace

int64_t MinuteStart(int64_t timeUs) {
    // The remainder of a negative time is negative in C++, so it is shifted up to round down.
    // 90'000'000 gives 60'000'000, and -1 has remainder -1, becomes 59'999'999 and gives
    // -60'000'000.
    int64_t remainder = timeUs % kMinuteUs;
    return timeUs - (remainder < 0 ? remainder + kMinuteUs : remainder);
}

// Mixes in the same three fields that operator== compares. A collision costs time only, as
// equality still decides.
size_t ReportBatch::MinuteKeyHash::operator()(const MinuteKey& key) const {
    uint64_t h = key.advertiser * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(key.minuteUs) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= key.sourceId + 0x85EBCA77C2B2AE63ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
}

size_t ReportBatch::ValueKeyHash::operator()(const ValueKey& key) const {
    uint64_t h = key.advertiser * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(key.minuteUs) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    // Hashes the pointer and not the text, to agree with operator==, which compares pointers.
    h ^= reinterpret_cast<uintptr_t>(key.key) + 0x85EBCA77C2B2AE63ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
}

void ReportBatch::Add(const StoredValues& values) {
    std::string_view address(values.address, strnlen(values.address, sizeof values.address));
    auto known = advertiserIndex_.find(address);
    if (known == advertiserIndex_.end())
        return;
    const int64_t minuteUs = MinuteStart(values.timeUs);
    // The count is capped at the array's size, so that a larger one cannot read past its end.
    for (size_t i = 0; i < std::min<size_t>(values.count, StoredValues::kMax); ++i) {
        const StoredValue& value = values.values[i];
        ValueKey key{known->second, minuteUs, value.key};
        // The position offered is the one the next appended row will have. For a key already
        // present, emplace changes nothing and returns the old position.
        auto [slot, added] = valueIndex_.emplace(key, valueMinutes_.size());
        if (added) {
            ValueMinuteSums& sums = valueMinutes_.emplace_back();
            sums.advertiser = key.advertiser;
            sums.minuteUs = minuteUs;
            sums.key = value.key;
            // Without this the default 0 would win as the lowest of 21.5 and 20. Count and sum
            // stay 0 here because the shared lines below add the first value too, ending at count
            // 2 and sum 41.5.
            sums.lowest = sums.highest = value.number;
        }
        ValueMinuteSums& sums = valueMinutes_[slot->second];
        sums.count += 1;
        sums.lowest = std::min(sums.lowest, value.number);
        sums.highest = std::max(sums.highest, value.number);
        sums.sum += value.number;
        sums.latest = value.number;
        sums.lastUs = std::max(sums.lastUs, values.timeUs);
    }
}

void ReportBatch::Add(const StoredEvents& events) {
    std::string_view address(events.address, strnlen(events.address, sizeof events.address));
    auto known = advertiserIndex_.find(address);
    if (known == advertiserIndex_.end())
        return;
    // Events keep their exact time and are not merged by minute.
    for (size_t i = 0; i < std::min<size_t>(events.count, StoredEvents::kMax); ++i)
        events_.push_back({known->second, events.timeUs, events.events[i]});
}

void ReportBatch::Add(const StoredReport& report) {
    ++reports_;
    std::string_view address(report.address, strnlen(report.address, sizeof report.address));
    size_t index;
    auto known = advertiserIndex_.find(address);
    if (known == advertiserIndex_.end()) {
        index = advertisers_.size();
        AdvertiserSums& sums = advertisers_.emplace_back();
        sums.latest = report;
        sums.firstUs = report.timeUs;
        sums.count = 1;
        sums.lowest = sums.highest = report.rssi;
        // The key views the copy inside the deque, since the caller's report may be gone after
        // this call. Later reports overwrite that copy, but with the same address, so the key's
        // text never changes.
        advertiserIndex_.emplace(std::string_view(sums.latest.address, address.size()), index);
    } else {
        index = known->second;
        AdvertiserSums& sums = advertisers_[index];
        // A report that no known device claims (a scan response matched by nothing) leaves
        // the identity its address already has.
        char identity[sizeof report.identity];
        std::memcpy(identity, sums.latest.identity, sizeof identity);
        sums.latest = report;
        if (!report.identity[0])
            std::memcpy(sums.latest.identity, identity, sizeof identity);
        sums.firstUs = std::min(sums.firstUs, report.timeUs);
        sums.count += 1;
        sums.lowest = std::min(sums.lowest, report.rssi);
        sums.highest = std::max(sums.highest, report.rssi);
    }

    // The same advertiser heard by two sources in one minute gets two rows.
    MinuteKey key{index, MinuteStart(report.timeUs), report.sourceId};
    auto [slot, added] = minuteIndex_.emplace(key, minutes_.size());
    if (added) {
        MinuteSums& minute = minutes_.emplace_back();
        minute.advertiser = index;
        minute.minuteUs = key.minuteUs;
        minute.sourceId = key.sourceId;
        minute.count = 1;
        minute.lowest = minute.highest = minute.latest = report.rssi;
        minute.rssiSum = report.rssi;
        minute.firstUs = minute.lastUs = report.timeUs;
        return;
    }
    MinuteSums& minute = minutes_[slot->second];
    minute.count += 1;
    minute.lowest = std::min(minute.lowest, report.rssi);
    minute.highest = std::max(minute.highest, report.rssi);
    // Kept as a sum so that commits can be added up: -60, -70 and -65 give -195 over 3, a mean of
    // -65.
    minute.rssiSum += report.rssi;
    minute.firstUs = std::min(minute.firstUs, report.timeUs);
    // The last report taken is the latest, as in the sighting table, even when a source's
    // clock stamps it a little earlier than another's.
    minute.lastUs = std::max(minute.lastUs, report.timeUs);
    minute.latest = report.rssi;
}

void ReportBatch::Clear() {
    // Cleared before the advertisers, whose address texts its keys point into.
    advertiserIndex_.clear();
    advertisers_.clear();
    minuteIndex_.clear();
    minutes_.clear();
    sources_.clear();
    valueIndex_.clear();
    valueMinutes_.clear();
    events_.clear();
    reports_ = 0;
}

}  // namespace quorrel
