// SPDX-License-Identifier: GPL-3.0-or-later
// The reports taken since the last commit, summed in memory: one row per advertiser and one
// per advertiser, minute and source. A commit then writes a few rows, however many reports
// came, which is what lets the store keep up with the busiest feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/store_items.h"

namespace quorrel {

struct AdvertiserSums {
    StoredReport latest;  // the last report, with the record's name and remark after it
    int64_t firstUs = 0;
    int64_t count = 0;
    int32_t lowest = 0;
    int32_t highest = 0;
};

struct MinuteSums {
    size_t advertiser = 0;  // index into ReportBatch::advertisers()
    int64_t minuteUs = 0;   // the minute's first microsecond
    uint32_t sourceId = 0;
    int64_t count = 0;
    int32_t lowest = 0;
    int32_t highest = 0;
    int64_t rssiSum = 0;
    int64_t firstUs = 0;
    int64_t lastUs = 0;
    int32_t latest = 0;
};

// One value key of one advertiser in one minute, over all sources.
// One event, under the advertiser whose report carried it.
struct EventRowSums {
    size_t advertiser = 0;  // index into ReportBatch::advertisers()
    int64_t timeUs = 0;
    StoredEvent event;
};

struct ValueMinuteSums {
    size_t advertiser = 0;  // index into ReportBatch::advertisers()
    int64_t minuteUs = 0;
    const char* key = "";
    int64_t count = 0;
    double lowest = 0;
    double highest = 0;
    double sum = 0;
    double latest = 0;
    int64_t lastUs = 0;
};

// The start of the minute that holds `timeUs`, also before 1970.
int64_t MinuteStart(int64_t timeUs);

class ReportBatch {
public:
    void Add(const StoredReport& report);
    void Add(const StoredSource& source) { sources_.push_back(source); }
    // Readings of an advertiser whose report this batch holds; others are ignored (their
    // report was dropped with a full queue, and a value without its advertiser has no row).
    void Add(const StoredValues& values);
    // The same for events, each kept as a row of its own.
    void Add(const StoredEvents& events);

    bool empty() const { return advertisers_.empty() && sources_.empty(); }
    void Clear();

    // In the order of their first report in the batch.
    const std::deque<AdvertiserSums>& advertisers() const { return advertisers_; }
    const std::vector<MinuteSums>& minutes() const { return minutes_; }
    const std::vector<StoredSource>& sources() const { return sources_; }
    const std::vector<ValueMinuteSums>& valueMinutes() const { return valueMinutes_; }
    const std::vector<EventRowSums>& events() const { return events_; }
    int64_t reportCount() const { return reports_; }

private:
    struct MinuteKey {
        size_t advertiser;
        int64_t minuteUs;
        uint32_t sourceId;
        bool operator==(const MinuteKey& other) const {
            return advertiser == other.advertiser && minuteUs == other.minuteUs &&
                   sourceId == other.sourceId;
        }
    };
    struct MinuteKeyHash {
        size_t operator()(const MinuteKey& key) const;
    };
    // Keys are static texts, so their pointers tell them apart.
    struct ValueKey {
        size_t advertiser;
        int64_t minuteUs;
        const char* key;
        bool operator==(const ValueKey& other) const {
            return advertiser == other.advertiser && minuteUs == other.minuteUs && key == other.key;
        }
    };
    struct ValueKeyHash {
        size_t operator()(const ValueKey& key) const;
    };

    // A deque keeps each element in place as it grows, so the index may hold views into it.
    std::deque<AdvertiserSums> advertisers_;
    std::unordered_map<std::string_view, size_t> advertiserIndex_;
    std::vector<MinuteSums> minutes_;
    std::unordered_map<MinuteKey, size_t, MinuteKeyHash> minuteIndex_;
    std::vector<StoredSource> sources_;
    std::vector<ValueMinuteSums> valueMinutes_;
    std::unordered_map<ValueKey, size_t, ValueKeyHash> valueIndex_;
    std::vector<EventRowSums> events_;
    int64_t reports_ = 0;
};

}  // namespace quorrel
