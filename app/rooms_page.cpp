// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/rooms_page.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cstring>

#include "app/models/rooms_table_model.h"
#include "app/table_export_view.h"
#include "app/table_page.h"
#include "decode/wall_clock.h"
#include "rooms/rooms_rows.h"
#include "sightings/sighting_table.h"

namespace quorrel {

namespace {

// Pixels at 96 dpi: an address as the designed views show it, a name, a room; each gateway's
// column holds a short name or an RSSI.
constexpr int kAddressWidth = 106, kNameWidth = 130, kRoomWidth = 90, kGatewayWidth = 70;

}  // namespace

RoomsPage::RoomsPage(QTabWidget* pages, std::shared_ptr<RoomTracker> rooms,
                     const SightingTable& table, QObject* parent)
    : QObject(parent), rooms_(std::move(rooms)), table_(table) {
    setObjectName(QStringLiteral("rooms"));
    const TablePage made =
        AddTablePage(pages, tr("房间"), QStringLiteral("roomsPage"), QStringLiteral("roomsList"));
    page_ = made.page;
    view_ = made.view;
    OfferTableForExport(page_, view_, "rooms");
    // The gateways' columns keep their width: a stretched last one would set its RSSI far
    // from its name.
    view_->horizontalHeader()->setDefaultSectionSize(kGatewayWidth);

    model_ = new RoomsTableModel(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(RoomsTableModel::kSortRole);
    sorted_->setSortCaseSensitivity(Qt::CaseInsensitive);
    view_->setModel(sorted_);
    view_->setSortingEnabled(true);
    view_->sortByColumn(RoomsTableModel::kAddress, Qt::AscendingOrder);
    // A new gateway resets the columns, and with them their widths.
    auto fitColumns = [this] {
        view_->setColumnWidth(RoomsTableModel::kAddress, kAddressWidth);
        view_->setColumnWidth(RoomsTableModel::kName, kNameWidth);
        view_->setColumnWidth(RoomsTableModel::kRoom, kRoomWidth);
    };
    connect(model_, &QAbstractItemModel::modelReset, this, fitColumns);
    fitColumns();

    // The rows follow the room choice's evaluations, as the detail windows' rooms do.
    evaluated_ = rooms_->OnEvaluated([this] { Refresh(); });
    Refresh();
}

RoomsPage::~RoomsPage() {
    rooms_->RemoveEvaluated(evaluated_);
}

void RoomsPage::Refresh() {
    // The sighting table keeps the name an advertiser sent last, in its own bytes.
    auto nameOf = [this](const std::string& address) {
        const std::optional<size_t> row = table_.Find(address);
        if (!row)
            return std::string();
        const char* name = table_[*row].name;
        return std::string(name, strnlen(name, sizeof table_[*row].name));
    };
    model_->Show(BuildRoomsRows(*rooms_, NowUs(), nameOf));
}

}  // namespace quorrel
