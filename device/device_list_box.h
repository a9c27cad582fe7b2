// SPDX-License-Identifier: GPL-3.0-or-later
// What the scanner list needs of the window's device list box, and an in-memory one for the
// command line and the tests.
#pragma once

#include <string>
#include <vector>

namespace quorrel {

// One line per entry, and which one is selected. An entry carries no object: whoever listed
// it keeps what it stands for by its index (the scanner list its scanners, in entry order), so
// that a device freed by its one owner leaves nothing behind in the list.
class DeviceListBox {
public:
    virtual ~DeviceListBox() = default;
    virtual void Clear() = 0;
    // Appends an entry and returns its index.
    virtual int AddItem(const std::string& text) = 0;
    virtual int Count() const = 0;
    virtual std::string ItemText(int index) const = 0;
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
        items_.push_back(text);
        return static_cast<int>(items_.size()) - 1;
    }
    int Count() const override { return static_cast<int>(items_.size()); }
    std::string ItemText(int index) const override { return items_.at(index); }
    int ItemIndex() const override { return selected_; }
    void SetItemIndex(int index) override { selected_ = index < Count() ? index : -1; }

private:
    std::vector<std::string> items_;
    int selected_ = -1;
};

}  // namespace quorrel
