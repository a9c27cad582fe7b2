// SPDX-License-Identifier: GPL-3.0-or-later
// The per-advertiser table, in order of first sighting, keyed by the address text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sightings/sighting_record.h"

namespace quorrel {

class SightingTable {
public:
    // Creates the record of `address` or updates it with one more report. Returns the
    // record's index. (The alarm is raised by the caller, before this.) `heardUs` is when
    // the program heard it, on the clock that forgetting follows (see ForgetHeardBefore);
    // without one, the report's own time counts.
    size_t RecordSighting(std::string_view address, int32_t rssi, int64_t now);
    size_t RecordSighting(std::string_view address, int32_t rssi, int64_t now, int64_t heardUs);

    // Store a name or a beacon remark for a known address; an unknown one changes nothing.
    std::optional<size_t> SetSightingName(std::string_view address, std::string_view name);
    std::optional<size_t> SetSightingRemark(std::string_view address, std::string_view remark);

    // Adds a whole record as a stored history gives it, at the end of the table; a record
    // with an address already in the table replaces that one in its place.
    size_t Restore(const SightingRecord& record);

    // Whole-text, case-sensitive lookup through the index: the cost does not grow with the
    // number of advertisers.
    std::optional<size_t> Find(std::string_view address) const;

    void Clear();

    // Removes every record last heard before `beforeUs` (on the clock RecordSighting was
    // given), keeping the others in their order; their indices shift down over the gaps.
    // The addresses removed are appended to `forgotten`. Costs one pass over the table, and
    // nothing more when no record is that old.
    size_t ForgetHeardBefore(int64_t beforeUs, std::vector<std::string>& forgotten);

    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const SightingRecord& operator[](size_t index) const { return records_[index]; }

private:
    void IndexRecord(size_t index);

    // A deque keeps every record in place while the table grows.
    std::deque<SightingRecord> records_;
    // When each record was last heard, in microseconds, beside it in the same order. Kept
    // apart so that the record stays the plain row every view and file reads.
    std::deque<int64_t> heardUs_;
    // The oldest time in heardUs_ is at least this, so that a sweep that would find nothing
    // does not walk the table.
    int64_t oldestHeardUs_ = INT64_MAX;
    // Every key is in one of the two indexes. An address as the scanners write it (six
    // pairs of upper-case hex digits joined by ':') is kept as its 48 bits, which hash and
    // compare without touching the record; any other text is kept as a view into
    // records_[i].mac.
    std::unordered_map<uint64_t, uint32_t> addressIndex_;
    std::unordered_map<std::string_view, uint32_t> index_;
    mutable uint32_t lastFound_ = 0;  // the record the last lookup found, tried first
};

}  // namespace quorrel
