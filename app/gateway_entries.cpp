// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gateway_entries.h"

#include "app/qt_text.h"
#include "device/device_list_box.h"

namespace quorrel {

// Lists the gateways in this object's part of the device list and keeps the same entries in
// shown_, in the same order, so that a row's index also finds its gateway. Show rebuilds both
// together, and the click and the refusal look the selection up through Selected.
GatewayEntries::GatewayEntries(DeviceListBox& part, Log log) : part_(part), log_(std::move(log)) {}

void GatewayEntries::Show(const std::map<std::string, bool>& gateways) {
    std::vector<std::pair<std::string, bool>> wanted(gateways.begin(), gateways.end());
    if (wanted == shown_)
        return;
    const auto* selected = Selected();
    // The name is copied because Selected points into shown_, which the next line replaces.
    const std::string selectedName = selected ? selected->first : std::string();
    shown_ = std::move(wanted);
    part_.Clear();
    int reselect = -1;
    // Entries follow the map's name order, so a row can move: with "b" selected at 0, a new "a"
    // takes 0 and "b" is selected again at 1.
    for (const auto& [gateway, online] : shown_) {
        const QString text = online ? tr("网关 %1").arg(FromBytes(gateway))
                                    : tr("网关 %1 (离线)").arg(FromBytes(gateway));
        const int entry = part_.AddItem(ToBytes(text));
        if (!selectedName.empty() && gateway == selectedName)
            reselect = entry;
    }
    if (reselect >= 0)
        part_.SetItemIndex(reselect);
}

const std::pair<std::string, bool>* GatewayEntries::Selected() const {
    const int index = part_.ItemIndex();
    return index >= 0 && index < int(shown_.size()) ? &shown_[size_t(index)] : nullptr;
}

// The log is the scanners' and the adapters' too, and like their lines these are not
// translated.
void GatewayEntries::LogSelected() {
    if (const auto* gateway = Selected())
        log_("网关 " + gateway->first + (gateway->second ? "：在线" : "：离线"));
}

void GatewayEntries::RefuseCommand() {
    if (const auto* gateway = Selected())
        log_("网关 " + gateway->first + " 不接受扫描器的命令（读取、清0），什么也没有发送");
}

}  // namespace quorrel
