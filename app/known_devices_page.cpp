// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/known_devices_page.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "app/known_device_states.h"
#include "app/known_devices_table_model.h"
#include "app/table_export_view.h"
#include "app/table_page.h"
#include "pipeline/pipeline.h"

namespace quorrel {

namespace {

// Pixels at 96 dpi: a name, present or not, a time as the statistics view shows it, an
// address, an RSSI, a line of values; the alerts take the rest.
constexpr int kColumnWidths[] = {110, 45, 125, 106, 40, 150};
constexpr int kRefreshMs = 1000;

}  // namespace

KnownDevicesPage::KnownDevicesPage(QTabWidget* pages, Pipeline& pipeline,
                                   std::shared_ptr<KnownDeviceRegister> known,
                                   const AlertTap* alerts, QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("knownDevices"));
    const TablePage made = AddTablePage(pages, tr("设备"), QStringLiteral("knownDevicesPage"),
                                        QStringLiteral("knownDevicesList"));
    page_ = made.page;
    view_ = made.view;
    OfferTableForExport(page_, view_, "devices");

    const KnownDeviceStates& states =
        pipeline.AddTap(std::make_unique<KnownDeviceStates>(std::move(known)));
    model_ = new KnownDevicesTableModel(states, alerts, this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(KnownDevicesTableModel::kSortRole);
    sorted_->setSortCaseSensitivity(Qt::CaseInsensitive);
    sorted_->setDynamicSortFilter(true);
    view_->setModel(sorted_);
    view_->setSortingEnabled(true);
    // The file's order until a header is clicked.
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        view_->setColumnWidth(column, kColumnWidths[column]);
    // The alerts that hold take what a wider window gives.
    view_->horizontalHeader()->setStretchLastSection(true);

    refresh_ = new QTimer(this);
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, model_, &KnownDevicesTableModel::Refresh);
    refresh_->start();
}

}  // namespace quorrel
