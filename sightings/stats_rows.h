// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the statistics view: the records that pass the filter, in table order.
// After each report only the record that report touched is tested again, so the cost of a
// report does not grow with the table; a change of the filter rebuilds the whole list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sightings/receive_filter.h"
#include "sightings/sighting_table.h"

namespace quorrel {

// Told about each change, before and after it, as a Qt item model needs to be.
class StatsRowsListener {
public:
    virtual ~StatsRowsListener() = default;
    virtual void BeginInsertRow(size_t row) = 0;
    virtual void EndInsertRow() = 0;
    virtual void BeginRemoveRow(size_t row) = 0;
    virtual void EndRemoveRow() = 0;
    virtual void RowChanged(size_t row) = 0;
    virtual void BeginReset() = 0;
    virtual void EndReset() = 0;
};

class StatsRows {
public:
    void SetListener(StatsRowsListener* listener) { listener_ = listener; }

    // Brings the rows up to date with `table` under `filter`, after a report that touched
    // the record at index `touched` (none for a report that changed no record).
    void Refresh(const SightingTable& table, const ReceiveFilter& filter,
                 std::optional<size_t> touched);

    // Empties the view together with the table.
    void Clear();
    // Makes the rows again over `table` under the same filter, after records left it and
    // the others moved to lower indices. Nothing to do before the first refresh.
    void Rebuild(const SightingTable& table);

    size_t size() const { return shown_.size(); }
    // The table index of the record shown in `row`; the row's number is row + 1.
    size_t RecordAt(size_t row) const { return shown_[row]; }
    std::optional<size_t> RowOfRecord(size_t recordIndex) const;

private:
    void MakeRows(const SightingTable& table);

    std::vector<uint32_t> shown_;  // table indices, ascending
    ReceiveFilter filter_;
    bool built_ = false;  // false until the first refresh after start-up or Clear
    StatsRowsListener* listener_ = nullptr;
};

}  // namespace quorrel
