// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/device_list_split.h"

#include <algorithm>

namespace quorrel {

DeviceListSplit::DeviceListSplit(DeviceListBox& box) : box_(box) {}

int DeviceListSplit::Offset(int part) const {
    return part == 0 ? 0 : static_cast<int>(entries_[0].size());
}

bool DeviceListSplit::Selected(int& part, int& entry) const {
    int row = box_.ItemIndex();
    if (row < 0 || row >= static_cast<int>(shown_.size()))
        return false;
    part = row < shownScanners_ ? 0 : 1;
    entry = part == 0 ? row : row - shownScanners_;
    return true;
}

void DeviceListSplit::Show() {
    std::vector<Entry> wanted = entries_[0];
    wanted.insert(wanted.end(), entries_[1].begin(), entries_[1].end());
    bool appendOnly =
        shown_.size() <= wanted.size() && std::equal(shown_.begin(), shown_.end(), wanted.begin());
    int part = -1, entry = -1;
    bool reselect = !appendOnly && Selected(part, entry);
    if (!appendOnly) {
        box_.Clear();
        shown_.clear();
    }
    for (size_t i = shown_.size(); i < wanted.size(); ++i) {
        int row = box_.AddItem(wanted[i].text);
        if (wanted[i].device)
            box_.SetItemDevice(row, wanted[i].device);
    }
    shown_ = std::move(wanted);
    shownScanners_ = static_cast<int>(entries_[0].size());
    if (reselect && entry < static_cast<int>(entries_[part].size()))
        box_.SetItemIndex(Offset(part) + entry);
}

void DeviceListSplit::Part::Clear() {
    auto& entries = owner_.entries_[index_];
    if (entries.empty() && owner_.entries_[1 - index_].empty()) {
        owner_.box_.Clear();  // also drops the selection, as clearing a whole list does
        return;
    }
    int part = -1, entry = -1;
    bool selectedHere = owner_.Selected(part, entry) && part == index_;
    entries.clear();
    owner_.Show();
    if (selectedHere)
        owner_.box_.SetItemIndex(-1);
}

int DeviceListSplit::Part::AddItem(const std::string& text) {
    auto& entries = owner_.entries_[index_];
    entries.push_back({text, nullptr});
    owner_.Show();
    return static_cast<int>(entries.size()) - 1;
}

void DeviceListSplit::Part::SetItemDevice(int index, HidDevice* device) {
    auto& entries = owner_.entries_[index_];
    entries.at(static_cast<size_t>(index)).device = device;
    int row = owner_.Offset(index_) + index;
    owner_.shown_.at(static_cast<size_t>(row)).device = device;
    owner_.box_.SetItemDevice(row, device);
}

int DeviceListSplit::Part::Count() const {
    return static_cast<int>(owner_.entries_[index_].size());
}

std::string DeviceListSplit::Part::ItemText(int index) const {
    return owner_.entries_[index_].at(static_cast<size_t>(index)).text;
}

HidDevice* DeviceListSplit::Part::ItemDevice(int index) const {
    return owner_.entries_[index_].at(static_cast<size_t>(index)).device;
}

int DeviceListSplit::Part::ItemIndex() const {
    int part = -1, entry = -1;
    return owner_.Selected(part, entry) && part == index_ ? entry : -1;
}

void DeviceListSplit::Part::SetItemIndex(int index) {
    if (index >= 0 && index < Count()) {
        owner_.box_.SetItemIndex(owner_.Offset(index_) + index);
        return;
    }
    // Clearing the selection leaves alone an entry the other part has selected.
    int part = -1, entry = -1;
    if (!owner_.Selected(part, entry) || part == index_)
        owner_.box_.SetItemIndex(-1);
}

}  // namespace quorrel
