// SPDX-License-Identifier: GPL-3.0-or-later
// The per-advertiser table, in order of first sighting, keyed by the address text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "sightings/sighting_record.h"

namespace quorrel {

class SightingTable {
public:
    // Creates the record of `address` or updates it with one more report. Returns the
    // record's index. (The alarm is raised by the caller, before this.)
    size_t RecordSighting(std::string_view address, int32_t rssi, int64_t now);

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

    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const SightingRecord& operator[](size_t index) const { return records_[index]; }

private:
    // A deque keeps every record in place while the table grows.
    std::deque<SightingRecord> records_;
    // Every key is in one of the two indexes. An address as the scanners write it (six
    // pairs of upper-case hex digits joined by ':') is kept as its 48 bits, which hash and
    // compare without touching the record; any other text is kept as a view into
    // records_[i].mac.
    std::unordered_map<uint64_t, uint32_t> addressIndex_;
    std::unordered_map<std::string_view, uint32_t> index_;
    mutable uint32_t lastFound_ = 0;  // the record the last lookup found, tried first
};

}  // namespace quorrel
