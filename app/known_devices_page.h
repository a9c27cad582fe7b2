// SPDX-License-Identifier: GPL-3.0-or-later
// The Devices tab, after the window's other pages when the devices file names any device: one
// row per known device (see KnownDevicesTableModel), sortable by a header click, refreshed
// once a second (whether a device is present moves with the clock alone) and offered to the
// export button as the Sensors tab is.
#pragma once

#include <QObject>
#include <memory>

class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QTimer;
class QWidget;

namespace quorrel {

class AlertTap;
class KnownDeviceRegister;
class KnownDeviceStates;
class KnownDevicesTableModel;
class Pipeline;

class KnownDevicesPage : public QObject {
    Q_OBJECT
public:
    // Adds the page after the pages in `pages` and the tap that follows the devices to
    // `pipeline`; `alerts` (may be null) says which alerts hold.
    KnownDevicesPage(QTabWidget* pages, Pipeline& pipeline,
                     std::shared_ptr<KnownDeviceRegister> known, const AlertTap* alerts,
                     QObject* parent);

    QWidget* page() const { return page_; }
    QTableView* view() const { return view_; }
    const KnownDevicesTableModel& model() const { return *model_; }

private:
    QWidget* page_;
    QTableView* view_;
    KnownDevicesTableModel* model_;
    QSortFilterProxyModel* sorted_;
    QTimer* refresh_;
};

}  // namespace quorrel
