// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the scanners among the HID devices, listing and checking them out, routing their
// reports to the report handler, and writing the counter commands to the selected one.
#pragma once

#include <QMetaObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/device_list_box.h"
#include "device/hid_controller.h"

namespace quorrel {

// What the scanner list needs of the window besides its device list box.
class ScannerWindow {
public:
    virtual ~ScannerWindow() = default;
    virtual void LogText(const std::string& text) = 0;
    virtual void ClearMemo() = 0;  // empties the log memo
    // Every report of every listed scanner, whichever route it took, with the time it was
    // read; whether receiving is stopped is for the report path behind it to decide.
    virtual void HandleReport(HidDevice& HidDev, int64_t arrivalUs, uint8_t ReportID,
                              const uint8_t* Data, uint16_t Size) = 0;
};

// The one line logged when a scanner is listed but may not be opened for reading and writing.
extern const char* const kScannerAccessHint;
// The line a window logs when its first listing finds no scanner: what to plug in, how the
// user gets access, and how to see the program work without one.
extern const char* const kNoScannerHint;
// The start of the line logged for each listed scanner that a device change no longer finds.
extern const char* const kScannerGoneText;

class ScannerList {
public:
    // Wires the controller's OnDeviceChange to Relist and its OnDeviceData to the window's
    // HandleReport. The list box and the window must outlive this object.
    ScannerList(HidController& HidCtl, DeviceListBox& DevListBox, ScannerWindow& window);
    // Frees every checked-out device; reports still handed over are dropped.
    ~ScannerList();

    ScannerList(const ScannerList&) = delete;
    ScannerList& operator=(const ScannerList&) = delete;

    // Frees the scanners listed, lists the controller's scanners again and selects the first.
    void Relist();
    // Lists `HidDev` (the controller's `Idx`th device) when it is a scanner; true: go on.
    bool ListIfScanner(HidDevice& HidDev, int Idx);
    // Logs the selected scanner's identity, as a click on its entry does.
    void LogSelected();
    // Gives the selected scanner a data handler of its own that hands its reports to the
    // window.
    void ListenToSelected();

    void SendCommand(const uint8_t* payload, int length);
    // The counter commands to the selected scanner; each clears the memo, a read before it
    // writes (so the reply shows alone), a reset after.
    void ReadCounter();
    void ResetCounter();

    // The scanners of the latest listing, in list order.
    int ListedCount() const { return static_cast<int>(listed_.size()); }
    // The scanner of entry `entry` of the list box, or null: no such entry, or the scanner
    // could not be checked out. The pointer stays good until the next listing.
    HidDevice* DeviceOf(int entry) const;

private:
    // A listed scanner: its entry's text, its device path, as the log names it, and the
    // device itself. The list is the scanners' one owner; the list box's entry of the same
    // index only shows it, and the controller only knows which devices are checked out.
    struct Listed {
        std::string text;
        std::string path;
        std::unique_ptr<HidDevice> device;  // null when it could not be checked out
    };

    // Logs one line for each scanner of `before` that the latest listing no longer holds.
    void LogDisconnected(const std::vector<Listed>& before);
    HidDevice* SelectedDevice() const;
    void LogReportsDropped(HidDevice& HidDev, uint64_t dropped);
    // Frees every listed scanner, in list order, leaving the entries in place.
    void FreeDevices();

    HidController& HidCtl_;
    DeviceListBox& DevListBox_;
    ScannerWindow& window_;
    std::vector<Listed> listed_;  // entry i of the list box is listed_[i]
    QMetaObject::Connection deviceChange_;
    QMetaObject::Connection reportsDropped_;
    bool accessHintLogged_ = false;
    bool closing_ = false;
};

}  // namespace quorrel
