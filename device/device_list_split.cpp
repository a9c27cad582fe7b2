// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/device_list_split.h"

#include <algorithm>

namespace quorrel {

// Lets several lists share one box by keeping each part's texts in entries_ and a record of the
// box's rows in shown_ and shownCounts_. A Part changes its own entries and calls Show, which
// brings the box into line; Selected and Offset translate between box rows and a part's own
// indices. Nothing else may add or remove rows, since the record is not compared with what the box
// really holds.
DeviceListSplit::DeviceListSplit(DeviceListBox& box) : box_(box) {}

int DeviceListSplit::Offset(int part) const {
    int offset = 0;
    for (int before = 0; before < part; ++before)
        offset += static_cast<int>(entries_[before].size());
    return offset;
}

// Uses the counts from the last Show, because entries_ may already have changed. With counts 3, 2
// and 1, row 4 becomes part 1, entry 1.
bool DeviceListSplit::Selected(int& part, int& entry) const {
    int row = box_.ItemIndex();
    if (row < 0 || row >= static_cast<int>(shown_.size()))
        return false;
    for (part = 0; part < kParts - 1 && row >= shownCounts_[part]; ++part)
        row -= shownCounts_[part];
    entry = row;
    return true;
}

void DeviceListSplit::Show() {
    std::vector<Entry> wanted;
    for (const std::vector<Entry>& entries : entries_)
        wanted.insert(wanted.end(), entries.begin(), entries.end());
    bool appendOnly =
        shown_.size() <= wanted.size() && std::equal(shown_.begin(), shown_.end(), wanted.begin());
    int part = -1, entry = -1;
    // Asked before shown_ and shownCounts_ are renewed, while they still describe the box's rows;
    // the new row is worked out at the end from the new offsets.
    bool reselect = !appendOnly && Selected(part, entry);
    if (!appendOnly) {
        box_.Clear();
        shown_.clear();
    }
    for (size_t i = shown_.size(); i < wanted.size(); ++i)
        box_.AddItem(wanted[i]);
    shown_ = std::move(wanted);
    for (int part = 0; part < kParts; ++part)
        shownCounts_[part] = static_cast<int>(entries_[part].size());
    if (reselect && entry < static_cast<int>(entries_[part].size()))
        box_.SetItemIndex(Offset(part) + entry);
}

void DeviceListSplit::Part::Clear() {
    auto& entries = owner_.entries_[index_];
    bool allEmpty = true;
    for (const std::vector<Entry>& part : owner_.entries_)
        allEmpty = allEmpty && part.empty();
    if (allEmpty) {
        owner_.box_.Clear();  // also drops the selection, as clearing a whole list does
        return;
    }
    int part = -1, entry = -1;
    // Must come before Show, which renews the counts Selected relies on.
    bool selectedHere = owner_.Selected(part, entry) && part == index_;
    entries.clear();
    owner_.Show();
    if (selectedHere)
        owner_.box_.SetItemIndex(-1);
}

int DeviceListSplit::Part::AddItem(const std::string& text) {
    auto& entries = owner_.entries_[index_];
    entries.push_back(text);
    owner_.Show();
    return static_cast<int>(entries.size()) - 1;
}

int DeviceListSplit::Part::Count() const {
    return static_cast<int>(owner_.entries_[index_].size());
}

std::string DeviceListSplit::Part::ItemText(int index) const {
    // A bad index throws std::out_of_range; -1 becomes a huge size_t and throws too.
    return owner_.entries_[index_].at(static_cast<size_t>(index));
}

int DeviceListSplit::Part::ItemIndex() const {
    int part = -1, entry = -1;
    return owner_.Selected(part, entry) && part == index_ ? entry : -1;
}

void DeviceListSplit::Part::SetItemIndex(int index) {
    if (index >= 0 && index < Count()) {
        // With 3 scanners listed first, adapter entry 1 is box row 4.
        owner_.box_.SetItemIndex(owner_.Offset(index_) + index);
        return;
    }
    // Clearing the selection leaves alone an entry the other part has selected.
    int part = -1, entry = -1;
    if (!owner_.Selected(part, entry) || part == index_)
        owner_.box_.SetItemIndex(-1);
}

}  // namespace quorrel
