// SPDX-License-Identifier: GPL-3.0-or-later
// A click on a row of either view: the address of the row selected in the statistics view,
// in lower case without colons, goes to the log and the clipboard, followed in the log by
// the row's remark when it has one.
#pragma once

#include <QString>
#include <functional>

class QTableView;

namespace quorrel {

class SortedViewModel;
class StatsTableModel;

class AddressCopy {
public:
    using Log = std::function<void(const QString&)>;

    // `statsTable` shows `stats` through `shown`; all three must outlive this object.
    AddressCopy(const QTableView& statsTable, const SortedViewModel& shown,
                const StatsTableModel& stats, Log log)
        : statsTable_(statsTable), shown_(shown), stats_(stats), log_(std::move(log)) {}

    // Does nothing without a selected statistics row.
    void CopySelected();

private:
    const QTableView& statsTable_;
    const SortedViewModel& shown_;
    const StatsTableModel& stats_;
    Log log_;
};

}  // namespace quorrel
