// SPDX-License-Identifier: GPL-3.0-or-later
// Opens an advertiser's detail window from the views: a double click on a row, or Enter on
// the current row, opens (or raises) the window of that row's address. A single click is
// left to the views as it was. Several windows may be open, one per advertiser.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <initializer_list>
#include <memory>

class QAbstractItemView;
class QModelIndex;
class QTimer;
class QWidget;

namespace quorrel {

class AdvertiserDetailWindow;
class AdvertiserTracker;
class Pipeline;
class RoomTracker;
class SightingTable;

class AdvertiserDetailOpener : public QObject {
    Q_OBJECT
public:
    // Adds the tap that feeds the windows to `pipeline`, and listens to `views`. The windows
    // are windows of their own above `window`; `table` must outlive them. The windows show
    // what the pipeline's analysis of each report says.
    AdvertiserDetailOpener(QWidget* window, Pipeline& pipeline, const SightingTable& table,
                           std::initializer_list<QAbstractItemView*> views);

    // Opens the window of `address`, or raises the one already open. An address of a known
    // device opens (or raises) that device's window, which follows it through its addresses.
    AdvertiserDetailWindow* Open(const QString& address);
    // Opens (or raises) the window that follows the known device `identity`, starting at the
    // address it was last heard from (empty: not heard yet).
    AdvertiserDetailWindow* OpenKnownDevice(const QString& identity, const QString& address);
    // Reports came since the last frame: the open windows take them once the refresh
    // interval has passed. Calling it again meanwhile changes nothing, so the windows are
    // redrawn at most ten times a second however fast the reports come, and not at all
    // while none come.
    void ReportsCame();
    // The advertisers' windows refresh at most this often.
    static constexpr int kRefreshMs = 100;
    // A double click or Enter on a row of `view` opens its advertiser's window too.
    void AddView(QAbstractItemView* view);
    // The windows opened from now on also show which gateways hear their advertiser and
    // which room it is in (the fleet's console).
    void SetRooms(std::shared_ptr<RoomTracker> rooms) { rooms_ = std::move(rooms); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenRow(const QModelIndex& index);
    static AdvertiserDetailWindow* Raise(AdvertiserDetailWindow* window);

    QWidget* window_;
    const SightingTable& table_;
    std::shared_ptr<AdvertiserTracker> tracker_;
    std::shared_ptr<RoomTracker> rooms_;
    QHash<QString, QPointer<AdvertiserDetailWindow>> open_;      // by address
    QHash<QString, QPointer<AdvertiserDetailWindow>> followed_;  // by known device
    QTimer* refresh_;  // single-shot, started by ReportsCame
};

}  // namespace quorrel
