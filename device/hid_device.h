// SPDX-License-Identifier: GPL-3.0-or-later
// One HID device as the controller hands it out: its attributes and capabilities, and, once
// checked out, its reader thread, its data event and its writes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "device/hid_backend.h"

namespace quorrel {

class HidController;
class HidDevice;
class ReportHandOver;

// `arrivalUs` is when the report was read from the device (Unix microseconds), `ReportID` the
// report's first byte, `Data` the bytes after it and `Size` their count.
using HidDataEvent = std::function<void(HidDevice& HidDev, int64_t arrivalUs, uint8_t ReportID,
                                        const uint8_t* Data, uint16_t Size)>;

class HidDevice {
public:
    // A device seen during Enumerate: attributes and capabilities only, nothing opened.
    explicit HidDevice(HidDeviceInfo info);
    // A checked-out device. `port` is null when the device could not be opened for reading
    // and writing; it is then listed like any other but delivers nothing. Its reports go
    // through the controller's hand-over, or through one of its own without a controller.
    HidDevice(HidDeviceInfo info, std::unique_ptr<HidPort> port, HidController* controller,
              HidDataEvent dataEvent);
    // Stops the reader (running the reports it already handed over), closes the device and
    // hands it back to the controller, which offers it again at the next Enumerate.
    ~HidDevice();

    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    uint16_t VendorID() const { return info_.vendorId; }
    uint16_t ProductID() const { return info_.productId; }
    HidCaps GetCaps() const { return info_.caps; }
    const std::string& Path() const { return info_.path; }
    bool HasReadWriteAccess() const { return port_ != nullptr; }

    // Sets the data event; an empty one clears it and stops the reader. The event is always
    // called on the GUI thread, one report at a time, in the order the reports were read.
    void SetDataEvent(HidDataEvent handler);
    // Writes one output report, first byte the report ID, and waits until it is taken.
    bool WriteFile(const uint8_t* buffer, uint32_t length, uint32_t& written);

    // Runs the data event for one report the reader handed over (GUI thread).
    void RunHandler(const std::vector<uint8_t>& report, int64_t arrivalUs);

private:
    friend class HidController;

    void StartReader();
    // With `runPending`, reports the reader has handed over but the GUI thread has not yet
    // handled are handled now; otherwise they are dropped (the event loop has ended).
    void StopReader(bool runPending);
    void ReaderLoop();
    // Called by the controller when the event loop ends or the controller goes away.
    void Shutdown();

    HidDeviceInfo info_;
    std::unique_ptr<HidPort> port_;
    HidController* controller_ = nullptr;
    HidDataEvent handler_;
    std::unique_ptr<ReportHandOver> ownHandOver_;  // only without a controller
    ReportHandOver* handOver_ = nullptr;

    std::thread reader_;
    std::atomic<bool> stop_{false};
};

}  // namespace quorrel
