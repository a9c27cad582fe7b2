// SPDX-License-Identifier: GPL-3.0-or-later
// What a sorted or searched view needs to know about the rows of the view behind it.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <cstdint>

#include "app/models/ordered_row_index.h"
#include "sightings/sightings_session.h"

namespace quorrel {

// A row's id stays the same while reports stream in (a record's index in the sighting
// table, a row's index in the record log), and ids ascend in the designed order.
class ViewRowSource {
public:
    virtual ~ViewRowSource() = default;
    virtual uint32_t IdAt(int sourceRow) const = 0;
    // -1 when the row is not in the designed view now.
    virtual int SourceRowOf(uint32_t id) const = 0;
    virtual SortValue ValueOf(uint32_t id, int column) const = 0;
    // Whether the address, the name or the remark contains `text` (not empty), ignoring case.
    virtual bool Matches(uint32_t id, const QString& text) const = 0;
};

// The statistics view: one row per advertiser that passes the receive filter.
class StatsRowSource : public ViewRowSource {
public:
    explicit StatsRowSource(const SightingsSession& session) : session_(session) {}
    uint32_t IdAt(int sourceRow) const override;
    int SourceRowOf(uint32_t id) const override;
    SortValue ValueOf(uint32_t id, int column) const override;
    bool Matches(uint32_t id, const QString& text) const override;

private:
    const SightingsSession& session_;
};

// The record view: one row per report that passed the receive filter, announced to the
// view by `announcedRows`.
class RecordRowSource : public ViewRowSource {
public:
    RecordRowSource(const SightingsSession& session, const QAbstractItemModel& view)
        : session_(session), view_(view) {}
    uint32_t IdAt(int sourceRow) const override { return static_cast<uint32_t>(sourceRow); }
    int SourceRowOf(uint32_t id) const override;
    SortValue ValueOf(uint32_t id, int column) const override;
    bool Matches(uint32_t id, const QString& text) const override;

private:
    const SightingsSession& session_;
    const QAbstractItemModel& view_;
};

}  // namespace quorrel
