// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/device_list_widget.h"

#include <QListWidget>

#include "app/qt_text.h"

namespace quorrel {

// Maps the list box's index calls onto the QListWidget, with -1 standing for no selection both
// when read and when set.
void DeviceListWidget::Clear() {
    list_->clear();
}

int DeviceListWidget::AddItem(const std::string& text) {
    list_->addItem(FromBytes(text));
    return list_->count() - 1;
}

int DeviceListWidget::Count() const {
    return list_->count();
}

std::string DeviceListWidget::ItemText(int index) const {
    QListWidgetItem* item = list_->item(index);
    return item ? ToBytes(item->text()) : std::string();
}

int DeviceListWidget::ItemIndex() const {
    QListWidgetItem* item = list_->currentItem();
    // Qt can keep a current row that is not selected, so both are checked.
    return item && item->isSelected() ? list_->currentRow() : -1;
}

void DeviceListWidget::SetItemIndex(int index) {
    // With three items, 3 clears the selection just as -1 does.
    if (index < 0 || index >= list_->count()) {
        list_->setCurrentRow(-1);
        list_->clearSelection();
    } else {
        list_->setCurrentRow(index);
    }
}

}  // namespace quorrel
