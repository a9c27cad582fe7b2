// SPDX-License-Identifier: GPL-3.0-or-later
// What the scanner list needs of the window's device list box, and an in-memory one for the
// command line and the tests.
#pragma once

#include <string>
#include <vector>

namespace quorrel {

class HidDevice;

// One line per entry; each entry carries a device object or none, like a list box item's
// object. A QListWidget adapter keeps the device pointer in the item's Qt::UserRole data
// and maps the selection to currentRow.
class DeviceListBox {
public:
    virtual ~DeviceListBox() = default;
    virtual void Clear() = 0;
    // Appends an entry without a device object and returns its index.
    virtual int AddItem(const std::string& text) = 0;
    virtual void SetItemDevice(int index, HidDevice* device) = 0;
    virtual int Count() const = 0;
    virtual std::string ItemText(int index) const = 0;
    virtual HidDevice* ItemDevice(int index) const = 0;
    // The selected entry, or -1 when none is selected.
    virtual int ItemIndex() const = 0;
    // Selects entry `index`; -1 clears the selection.
    virtual void SetItemIndex(int index) = 0;
};

class ListBoxModel : public DeviceListBox {
public:
    void Clear() override {
        items_.clear();
        selected_ = -1;
    }
    int AddItem(const std::string& text) override {
        items_.push_back({text, nullptr});
        return static_cast<int>(items_.size()) - 1;
    }
    void SetItemDevice(int index, HidDevice* device) override { items_.at(index).device = device; }
    int Count() const override { return static_cast<int>(items_.size()); }
    std::string ItemText(int index) const override { return items_.at(index).text; }
    HidDevice* ItemDevice(int index) const override { return items_.at(index).device; }
    int ItemIndex() const override { return selected_; }
    void SetItemIndex(int index) override { selected_ = index < Count() ? index : -1; }

private:
    struct Item {
        std::string text;
        HidDevice* device;
    };
    std::vector<Item> items_;
    int selected_ = -1;
};

}  // namespace quorrel
