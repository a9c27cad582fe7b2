// SPDX-License-Identifier: GPL-3.0-or-later
// The Rooms tab of the fleet's console, after every other page: one row per advertiser that
// two or more gateways hear, with its name, its room and the smoothed RSSI in each gateway's
// column, sortable by a header click, refreshed with every evaluation of the room choice (once
// a second, and when a gateway goes or comes back).
#pragma once

#include <QObject>
#include <memory>

class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QWidget;

namespace quorrel {

class RoomTracker;
class RoomsTableModel;
class SightingTable;

class RoomsPage : public QObject {
    Q_OBJECT
public:
    // Adds the page after the pages in `pages`. The rows come from `rooms`, the names from
    // `table`, which must outlive the page; both live on this thread (the feed's).
    RoomsPage(QTabWidget* pages, std::shared_ptr<RoomTracker> rooms, const SightingTable& table,
              QObject* parent);
    ~RoomsPage() override;

    QWidget* page() const { return page_; }
    QTableView* view() const { return view_; }
    const RoomsTableModel& model() const { return *model_; }
    const RoomTracker& rooms() const { return *rooms_; }

    // Shows the rows as the room choice sees them now; each evaluation calls it.
    void Refresh();

private:
    std::shared_ptr<RoomTracker> rooms_;
    int evaluated_;  // the handler's number in the room choice
    const SightingTable& table_;
    QWidget* page_;
    QTableView* view_;
    RoomsTableModel* model_;
    QSortFilterProxyModel* sorted_;
};

}  // namespace quorrel
