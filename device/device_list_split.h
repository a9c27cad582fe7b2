// SPDX-License-Identifier: GPL-3.0-or-later
// One device list box shared by the scanners, the computer's Bluetooth adapters and the
// fleet's gateways: the scanners keep the first entries, the adapters follow, the gateways
// come last, and each side sees only its own part as a whole device list box of its own.
#pragma once

#include <string>
#include <vector>

#include "device/device_list_box.h"

namespace quorrel {

class DeviceListSplit {
public:
    // `box` must outlive this object; it should be empty.
    explicit DeviceListSplit(DeviceListBox& box);

    DeviceListSplit(const DeviceListSplit&) = delete;
    DeviceListSplit& operator=(const DeviceListSplit&) = delete;

    DeviceListBox& box() { return box_; }
    DeviceListBox& ScannerPart() { return scanners_; }
    DeviceListBox& AdapterPart() { return adapters_; }
    DeviceListBox& GatewayPart() { return gateways_; }
    // Whether any entry, of any part, is selected.
    bool AnySelected() const {
        int part = -1, entry = -1;
        return Selected(part, entry);
    }

private:
    using Entry = std::string;  // an entry's text

    class Part : public DeviceListBox {
    public:
        Part(DeviceListSplit& owner, int index) : owner_(owner), index_(index) {}
        void Clear() override;
        int AddItem(const std::string& text) override;
        int Count() const override;
        std::string ItemText(int index) const override;
        int ItemIndex() const override;
        void SetItemIndex(int index) override;

    private:
        DeviceListSplit& owner_;
        int index_;
    };

    static constexpr int kParts = 3;

    int Offset(int part) const;
    // The part and entry the box selects now, by the entries it shows; false for none.
    bool Selected(int& part, int& entry) const;
    // Makes the box show both parts: appends when it already shows the start of them,
    // otherwise fills it anew and selects again what was selected, if it is still there.
    void Show();

    DeviceListBox& box_;
    std::vector<Entry> entries_[kParts];
    std::vector<Entry> shown_;      // what the box holds now
    int shownCounts_[kParts] = {};  // how many of those are each part's
    Part scanners_{*this, 0};
    Part adapters_{*this, 1};
    Part gateways_{*this, 2};
};

}  // namespace quorrel
