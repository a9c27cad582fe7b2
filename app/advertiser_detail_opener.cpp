// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/advertiser_detail_opener.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTimer>

#include "app/advertiser_detail_window.h"
#include "app/advertiser_tracker.h"
#include "pipeline/pipeline.h"

namespace quorrel {

namespace {

// The column whose caption is "MAC": the statistics, record and rooms views all have one.
int AddressColumn(const QAbstractItemModel* model) {
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == QLatin1String("MAC"))
            return column;
    }
    return -1;
}

}  // namespace

AdvertiserDetailOpener::AdvertiserDetailOpener(QWidget* window, Pipeline& pipeline,
                                               const SightingTable& table,
                                               std::initializer_list<QAbstractItemView*> views)
    : QObject(window),
      window_(window),
      table_(table),
      tracker_(std::make_shared<AdvertiserTracker>(&pipeline.feed())) {
    pipeline.AddTap(std::make_unique<AdvertiserTrackerTap>(tracker_));
    for (QAbstractItemView* view : views)
        AddView(view);
    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, this, [this] {
        for (const auto* windows : {&open_, &followed_}) {
            for (const QPointer<AdvertiserDetailWindow>& window : *windows) {
                if (window)
                    window->Refresh();
            }
        }
    });
}

void AdvertiserDetailOpener::ReportsCame() {
    if (!refresh_->isActive())
        refresh_->start();
}

void AdvertiserDetailOpener::AddView(QAbstractItemView* view) {
    connect(view, &QAbstractItemView::doubleClicked, this, &AdvertiserDetailOpener::OpenRow);
    view->installEventFilter(this);
}

bool AdvertiserDetailOpener::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        if (view && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
            view->currentIndex().isValid()) {
            OpenRow(view->currentIndex());
        }
    }
    return QObject::eventFilter(watched, event);
}

void AdvertiserDetailOpener::OpenRow(const QModelIndex& index) {
    const int column = AddressColumn(index.model());
    if (column < 0)
        return;
    const QString address = index.sibling(index.row(), column).data().toString();
    if (!address.isEmpty())
        Open(address);
}

AdvertiserDetailWindow* AdvertiserDetailOpener::Open(const QString& address) {
    const std::string identity = tracker_->IdentityOf(address.toStdString());
    if (!identity.empty())
        return OpenKnownDevice(QString::fromStdString(identity), address);
    QPointer<AdvertiserDetailWindow>& window = open_[address];
    if (!window)
        window = new AdvertiserDetailWindow(address, tracker_, table_, window_, rooms_);
    return Raise(window);
}

AdvertiserDetailWindow* AdvertiserDetailOpener::OpenKnownDevice(const QString& identity,
                                                                const QString& address) {
    QPointer<AdvertiserDetailWindow>& window = followed_[identity];
    if (!window) {
        // A window opened on this address before its device was recognised follows the
        // device now: one window per device.
        window = open_.take(address);
        if (!window)
            window = new AdvertiserDetailWindow(address, tracker_, table_, window_, rooms_);
        window->FollowIdentity(identity);
    }
    return Raise(window);
}

AdvertiserDetailWindow* AdvertiserDetailOpener::Raise(AdvertiserDetailWindow* window) {
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace quorrel
