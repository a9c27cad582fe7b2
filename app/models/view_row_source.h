// SPDX-License-Identifier: GPL-3.0-or-later
// What a sorted or searched view needs to know about the rows of the view behind it.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <cstdint>

#include "app/models/ordered_row_index.h"
#include "app/models/record_table_model.h"
#include "sightings/sightings_session.h"

namespace quorrel {

// A row's id stays the same while reports stream in (a record's index in the sighting
// table, a record row's number in the record view), and ids ascend in the designed order.
class ViewRowSource {
public:
    virtual ~ViewRowSource() = default;
    virtual uint64_t IdAt(int sourceRow) const = 0;
    // -1 when the row is not in the designed view now.
    virtual int SourceRowOf(uint64_t id) const = 0;
    virtual SortValue ValueOf(uint64_t id, int column) const = 0;
    // Whether the address, the name or the remark contains `text` (not empty), ignoring case.
    virtual bool Matches(uint64_t id, const QString& text) const = 0;
    // The rows of lower ids have left the designed view for good (the oldest record rows
    // beyond the view's bound) and are asked about no more.
    virtual uint64_t FirstId() const { return 0; }
};

// The statistics view: one row per advertiser that passes the receive filter.
class StatsRowSource : public ViewRowSource {
public:
    explicit StatsRowSource(const SightingsSession& session) : session_(session) {}
    uint64_t IdAt(int sourceRow) const override;
    int SourceRowOf(uint64_t id) const override;
    SortValue ValueOf(uint64_t id, int column) const override;
    bool Matches(uint64_t id, const QString& text) const override;

private:
    const SightingsSession& session_;
};

// The record view: one row per report that passed the receive filter, as `view` has
// announced them. A row's id is its number less one, counted from the first row since the
// view was last emptied, so that the rows that stay keep their ids when the oldest leave.
class RecordRowSource : public ViewRowSource {
public:
    RecordRowSource(const SightingsSession& session, const RecordTableModel& view)
        : session_(session), view_(view) {}
    uint64_t IdAt(int sourceRow) const override;
    int SourceRowOf(uint64_t id) const override;
    SortValue ValueOf(uint64_t id, int column) const override;
    bool Matches(uint64_t id, const QString& text) const override;
    uint64_t FirstId() const override;

private:
    // The row of the record log that holds `id`, or null when it has left the log.
    const RecordRow* RowOf(uint64_t id) const;

    const SightingsSession& session_;
    const RecordTableModel& view_;
};

}  // namespace quorrel
