// SPDX-License-Identifier: GPL-3.0-or-later
// The device list box as the scanner list sees it, kept in the window's QListWidget.
#pragma once

#include "device/device_list_box.h"

class QListWidget;

namespace quorrel {

// Each item is an entry's text; the selection is the current row.
class DeviceListWidget : public DeviceListBox {
public:
    explicit DeviceListWidget(QListWidget* list) : list_(list) {}

    void Clear() override;
    int AddItem(const std::string& text) override;
    int Count() const override;
    std::string ItemText(int index) const override;
    int ItemIndex() const override;
    void SetItemIndex(int index) override;

private:
    QListWidget* list_;
};

}  // namespace quorrel
