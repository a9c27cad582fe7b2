// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/adapter_list.h"

#include <QMetaObject>
#include <algorithm>
#include <utility>

namespace quorrel {

namespace {

constexpr uint8_t kReportId = 0;

const char* const kPermissionHint =
    "请把用户加入 bluetooth 组，或以 polkit 规则允许使用 org.bluez（见 README）";

std::string Detail(const std::string& detail) {
    return detail.empty() ? std::string() : "（" + detail + "）";
}

// The one line that says why an adapter, or BlueZ as a whole when `name` is empty, is not
// used; empty when the cause needs no line of its own. `optOut` follows the lines that
// come on every start of a computer without Bluetooth.
std::string ProblemText(const std::string& name, AdapterProblem problem, const std::string& detail,
                        const std::string& optOut) {
    const std::string adapter = "蓝牙适配器 " + name;
    switch (problem) {
        case AdapterProblem::kNoBus:
            // Without a system bus there is no Bluetooth service at all (a container, a
            // minimal gateway); the bus library's own error says nothing more to the user.
            return "无法连接 D-Bus 系统总线，没有运行中的蓝牙服务，不使用本机的蓝牙适配器" + optOut;
        case AdapterProblem::kNoBluez:
            return "BlueZ 未运行，不使用蓝牙适配器" + Detail(detail) + optOut;
        case AdapterProblem::kBluezStopped:
            return name.empty() ? "BlueZ 已停止，蓝牙适配器不再可用" : std::string();
        case AdapterProblem::kNoAdapter:
            return "BlueZ 没有蓝牙适配器";
        case AdapterProblem::kPoweredOff:
            return adapter + " 已关闭，不列出";
        case AdapterProblem::kRemoved:
            return adapter + " 已移除";
        case AdapterProblem::kNotPermitted:
            return (name.empty() ? std::string("无权使用 BlueZ") : "无权用" + adapter + " 扫描") +
                   Detail(detail) + "：" + kPermissionHint;
        case AdapterProblem::kDiscoveryFailed:
            return adapter + " 无法开始扫描" + Detail(detail);
    }
    return {};
}

std::string NameOfPath(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string AdapterEntryText(const BluezAdapterState& adapter) {
    return "Adapter " + adapter.name + " " + adapter.address;
}

AdapterList::AdapterList(std::string busAddress, DeviceListSplit& list, AdapterWindow& window,
                         std::string optOut)
    : list_(list), window_(window), optOut_(std::move(optOut)) {
    BluezClient::Events events;
    events.opened = [this](const BluezAdapterState& adapter) { Opened(adapter); };
    events.unusable = [this](const std::string& path, AdapterProblem problem,
                             const std::string& detail) { Unusable(path, problem, detail); };
    events.advert = [this](const std::string& path, const BluezAdvertiser& advertiser) {
        Advert(path, advertiser);
    };
    events.settled = [this] {
        if (listed_)
            listed_();
    };
    client_ = std::make_unique<BluezClient>(std::move(busAddress), std::move(events));
    // Like the scanners, the adapters are looked for once the event loop runs.
    QMetaObject::invokeMethod(
        client_.get(), [client = client_.get()] { client->Start(); }, Qt::QueuedConnection);
}

AdapterList::~AdapterList() {
    client_.reset();
    entries_.clear();
    list_.AdapterPart().Clear();
}

const BluezAdapterState* AdapterList::Selected() const {
    int index = list_.AdapterPart().ItemIndex();
    return index >= 0 && index < Count() ? &entries_[static_cast<size_t>(index)] : nullptr;
}

void AdapterList::LogSelected() {
    const BluezAdapterState* adapter = Selected();
    if (!adapter)
        return;
    window_.LogText("BlueZ " + adapter->name + " Address=" + adapter->address +
                    ", Alias:" + adapter->alias + ",");
}

void AdapterList::RefuseCommand() {
    if (const BluezAdapterState* adapter = Selected()) {
        window_.LogText("蓝牙适配器 " + adapter->name +
                        " 不接受扫描器的命令（读取、清0），什么也没有发送");
    }
}

void AdapterList::Opened(const BluezAdapterState& adapter) {
    const BluezAdapterState* selected = Selected();
    std::string selectedPath = selected ? selected->path : std::string();
    auto place = std::lower_bound(
        entries_.begin(), entries_.end(), adapter.path,
        [](const BluezAdapterState& entry, const std::string& path) { return entry.path < path; });
    if (place != entries_.end() && place->path == adapter.path)
        *place = adapter;
    else
        entries_.insert(place, adapter);
    window_.LogText("检测到蓝牙适配器 " + adapter.name + "，开始扫描");
    Relist(selectedPath);
}

void AdapterList::Unusable(const std::string& path, AdapterProblem problem,
                           const std::string& detail) {
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [&](const BluezAdapterState& e) { return e.path == path; });
    if (entry != entries_.end()) {
        const BluezAdapterState* selected = Selected();
        std::string selectedPath = selected ? selected->path : std::string();
        entries_.erase(entry);
        Relist(selectedPath);
    }
    std::string text =
        ProblemText(path.empty() ? std::string() : NameOfPath(path), problem, detail, optOut_);
    if (!text.empty())
        window_.LogText(text);
}

void AdapterList::Advert(const std::string& adapterPath, const BluezAdvertiser& advertiser) {
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [&](const BluezAdapterState& e) { return e.path == adapterPath; });
    if (entry == entries_.end())
        return;
    const BluezAdapterState adapter = *entry;  // a handler may change the list
    for (const std::vector<uint8_t>& report : ScanReportsFor(advertiser)) {
        window_.HandleAdapterReport(adapter, kReportId, report.data(),
                                    static_cast<uint16_t>(report.size()));
    }
}

void AdapterList::Relist(const std::string& selectedPath) {
    DeviceListBox& part = list_.AdapterPart();
    part.Clear();
    int reselect = -1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        part.AddItem(AdapterEntryText(entries_[i]));
        if (entries_[i].path == selectedPath)
            reselect = static_cast<int>(i);
    }
    if (reselect >= 0) {
        part.SetItemIndex(reselect);
    } else if (!entries_.empty() && !list_.AnySelected()) {
        // With nothing selected, the first adapter is, as the first scanner is after a
        // change, and its identity is logged the same way.
        part.SetItemIndex(0);
        LogSelected();
    }
}

}  // namespace quorrel
