// SPDX-License-Identifier: GPL-3.0-or-later
// The scanners without a window, for listing them: the controller, the device list and the
// scanner list, with the log going where the command wants it and the reports dropped.
// Commands that decode the reports build a Pipeline instead.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "device/controller_factory.h"
#include "device/device_list_box.h"
#include "device/scanner_list.h"

namespace quorrel {

class HeadlessScanners : public ScannerWindow {
public:
    using LogFunction = std::function<void(const std::string&)>;

    // A QCoreApplication must exist. `log` receives every log line.
    HeadlessScanners(const DeviceOptions& devices, LogFunction log);
    ~HeadlessScanners() override;

    HidController& controller() { return *controller_; }
    const DeviceListBox& listBox() const { return listBox_; }

    // ScannerWindow
    void LogText(const std::string& text) override { log_(text); }
    void ClearMemo() override {}
    bool StopReceiving() override { return false; }
    void HandleReport(HidDevice&, uint8_t, const uint8_t*, uint16_t) override {}

private:
    LogFunction log_;
    std::unique_ptr<HidController> controller_;
    ListBoxModel listBox_;
    std::unique_ptr<ScannerList> scanners_;  // goes before the controller and the list box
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
