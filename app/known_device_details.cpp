// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/known_device_details.h"

#include <QTableView>

#include "app/advertiser_detail_opener.h"
#include "app/known_devices_page.h"
#include "app/known_devices_table_model.h"

namespace quorrel {

void OpenDetailsFromKnownDevices(KnownDevicesPage& page, AdvertiserDetailOpener& opener) {
    // Activated is a double click or Enter, whichever the style makes it. The row is the
    // sorted view's: its cells are read through the index, not the model's row numbers.
    QObject::connect(
        page.view(), &QAbstractItemView::activated, &opener, [&opener](const QModelIndex& index) {
            const QString identity =
                index.sibling(index.row(), KnownDevicesTableModel::kName).data().toString();
            const QString address =
                index.sibling(index.row(), KnownDevicesTableModel::kAddress).data().toString();
            if (!identity.isEmpty())
                opener.OpenKnownDevice(identity, address);
        });
}

}  // namespace quorrel
