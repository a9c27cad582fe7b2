// SPDX-License-Identifier: GPL-3.0-or-later
// The scanners without a window, for listing them and writing their commands: the
// controller, the device list and the scanner list (and, when asked, the computer's
// Bluetooth adapters after the scanners), with the log going where the command wants it and
// the reports going to the command's own handler, or nowhere. Commands that decode every
// report build a Pipeline instead.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "device/adapter_list.h"
#include "device/controller_factory.h"
#include "device/device_list_box.h"
#include "device/scanner_list.h"

namespace quorrel {

class HeadlessScanners : public ScannerWindow, public AdapterWindow {
public:
    using LogFunction = std::function<void(const std::string&)>;
    using ReportFunction =
        std::function<void(HidDevice& HidDev, int64_t arrivalUs, uint8_t ReportID,
                           const uint8_t* Data, uint16_t Size)>;

    // A QCoreApplication must exist. `log` receives every log line. With devices.adapters
    // the adapters BlueZ offers on devices.adapterBus follow the scanners in the list.
    HeadlessScanners(const DeviceOptions& devices, LogFunction log);
    ~HeadlessScanners() override;

    HidController& controller() { return *controller_; }
    ScannerList& scanners() { return *scanners_; }
    AdapterList* adapters() { return adapters_.get(); }
    const DeviceListBox& listBox() const { return listBox_; }
    DeviceListBox& listBox() { return listBox_; }
    // The scanners' part of the list: the whole list without adapters.
    DeviceListBox& scannerListBox() { return split_ ? split_->ScannerPart() : listBox_; }
    // Every input report of the listed scanners goes to `report` from now on.
    void OnReport(ReportFunction report) { report_ = std::move(report); }

    // ScannerWindow and AdapterWindow
    void LogText(const std::string& text) override { log_(text); }
    void ClearMemo() override {}
    void HandleReport(HidDevice& HidDev, int64_t arrivalUs, uint8_t ReportID, const uint8_t* Data,
                      uint16_t Size) override;
    void HandleAdapterReport(const BluezAdapterState&, uint8_t, const uint8_t*, uint16_t) override {
    }

private:
    LogFunction log_;
    ReportFunction report_;
    std::unique_ptr<HidController> controller_;
    ListBoxModel listBox_;
    std::unique_ptr<DeviceListSplit> split_;  // only with the adapters
    // Both go before the controller and the list box.
    std::unique_ptr<ScannerList> scanners_;
    std::unique_ptr<AdapterList> adapters_;
};

// Ends the event loop on SIGINT or SIGTERM, through the loop itself, so that the command
// finishes its work as after a normal end. The previous handlers come back when it goes.
class QuitOnInterrupt {
public:
    QuitOnInterrupt();
    ~QuitOnInterrupt();

    QuitOnInterrupt(const QuitOnInterrupt&) = delete;
    QuitOnInterrupt& operator=(const QuitOnInterrupt&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorrel
