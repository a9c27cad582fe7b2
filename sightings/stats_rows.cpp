// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/stats_rows.h"

#include <algorithm>

namespace quorrel {

std::optional<size_t> StatsRows::RowOfRecord(size_t recordIndex) const {
    auto found = std::lower_bound(shown_.begin(), shown_.end(), recordIndex);
    if (found == shown_.end() || *found != recordIndex)
        return std::nullopt;
    return static_cast<size_t>(found - shown_.begin());
}

void StatsRows::Rebuild(const SightingTable& table) {
    if (built_)
        MakeRows(table);
}

void StatsRows::MakeRows(const SightingTable& table) {
    if (listener_)
        listener_->BeginReset();
    shown_.clear();
    for (size_t i = 0; i < table.size(); ++i) {
        if (PassesStatsFilter(filter_, table[i]))
            shown_.push_back(static_cast<uint32_t>(i));
    }
    if (listener_)
        listener_->EndReset();
}

void StatsRows::Refresh(const SightingTable& table, const ReceiveFilter& filter,
                        std::optional<size_t> touched) {
    if (!built_ || filter != filter_) {
        filter_ = filter;
        built_ = true;
        MakeRows(table);
        return;
    }
    if (!touched || *touched >= table.size())
        return;

    // Only the touched record can have changed whether it passes.
    size_t index = *touched;
    bool passes = PassesStatsFilter(filter_, table[index]);
    // The rows hold ascending table indices, so while every record up to this one is shown
    // (always, with the filter off) the record's row is its index, found without a search.
    auto at = index < shown_.size() && shown_[index] == index
                  ? shown_.begin() + static_cast<std::ptrdiff_t>(index)
                  : std::lower_bound(shown_.begin(), shown_.end(), index);
    size_t row = static_cast<size_t>(at - shown_.begin());
    bool present = at != shown_.end() && *at == index;
    if (passes && present) {
        if (listener_)
            listener_->RowChanged(row);
    } else if (passes) {
        if (listener_)
            listener_->BeginInsertRow(row);
        shown_.insert(at, static_cast<uint32_t>(index));
        if (listener_)
            listener_->EndInsertRow();
    } else if (present) {
        if (listener_)
            listener_->BeginRemoveRow(row);
        shown_.erase(at);
        if (listener_)
            listener_->EndRemoveRow();
    }
}

void StatsRows::Clear() {
    if (listener_)
        listener_->BeginReset();
    shown_.clear();
    built_ = false;
    if (listener_)
        listener_->EndReset();
}

}  // namespace quorrel
