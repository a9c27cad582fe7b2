// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's Bluetooth adapters in the device list: one entry for every adapter BlueZ
// runs discovery on for us, their adverts handed on as the scan reports a scanner would
// send, and a log line whenever an adapter can not be used, saying why.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/bluez_client.h"
#include "device/device_list_split.h"

namespace quorrel {

// What the adapter list needs of the window besides the device list.
class AdapterWindow {
public:
    virtual ~AdapterWindow() = default;
    virtual void LogText(const std::string& text) = 0;
    // One report as a scanner would have sent it: `ReportID` 0 and the 64 bytes after it.
    // Whether receiving is stopped is for the report path behind it to decide.
    virtual void HandleAdapterReport(const BluezAdapterState& adapter, uint8_t ReportID,
                                     const uint8_t* Data, uint16_t Size) = 0;
};

// The text of an adapter's entry, e.g. "Adapter hci0 00:1A:7D:DA:71:13".
std::string AdapterEntryText(const BluezAdapterState& adapter);

class AdapterList {
public:
    // `busAddress` as for BluezClient. Nothing is asked of BlueZ before the event loop runs.
    // The list and the window must outlive this object. `optOut` ends the line logged when
    // there is no Bluetooth service: how the user stops the program looking for one.
    AdapterList(std::string busAddress, DeviceListSplit& list, AdapterWindow& window,
                std::string optOut = {});
    // Stops the discovery it started; the entries are taken out of the list.
    ~AdapterList();

    AdapterList(const AdapterList&) = delete;
    AdapterList& operator=(const AdapterList&) = delete;

    // Logs the selected adapter's identity, as a click on its entry does.
    void LogSelected();
    // The device commands (read and reset the counter) are the scanners': for a selected
    // adapter nothing is written and the log says so.
    void RefuseCommand();

    // `listed` is called once, when the first look at BlueZ is over and the list shows every
    // adapter that could be opened (see BluezClient::Events::settled).
    void WhenListed(std::function<void()> listed) { listed_ = std::move(listed); }

    int Count() const { return static_cast<int>(entries_.size()); }
    const BluezAdapterState* Selected() const;

private:
    void Opened(const BluezAdapterState& adapter);
    void Unusable(const std::string& path, AdapterProblem problem, const std::string& detail);
    void Advert(const std::string& adapterPath, const BluezAdvertiser& advertiser);
    // Shows the entries again, keeping the selected adapter selected.
    void Relist(const std::string& selectedPath);

    DeviceListSplit& list_;
    AdapterWindow& window_;
    std::vector<BluezAdapterState> entries_;  // in the order of their paths
    std::string optOut_;
    std::function<void()> listed_;
    std::unique_ptr<BluezClient> client_;
};

}  // namespace quorrel
