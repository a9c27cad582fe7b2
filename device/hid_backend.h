// SPDX-License-Identifier: GPL-3.0-or-later
// What a source of HID devices provides: the operating system through hidapi, or the
// simulated scanners. The controller and its devices sit on top and behave the same for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorrel {

// The two lengths the system reads from a device's capabilities. Both count the report ID
// byte, as Windows does: a device with 64-byte reports and no report IDs has 65.
struct HidCaps {
    uint16_t InputReportByteLength = 0;
    uint16_t OutputReportByteLength = 0;
};

// One plugged-in HID device as a scan finds it. `path` identifies it across scans.
struct HidDeviceInfo {
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    HidCaps caps;
    // Which plugging-in of the device this is: a device unplugged and plugged in again may get
    // the same path at once, but not the same instance. Empty when the backend cannot tell.
    std::string instance;
};

// One device opened for reading and writing. Read runs on the device's reader thread,
// Write and CancelRead on the GUI thread; an implementation makes the two safe together.
class HidPort {
public:
    virtual ~HidPort() = default;
    // Reads one input report into `buffer`, its first byte the report ID (0 when the device
    // numbers no reports). Returns its length, 0 when nothing came within `timeoutMs` or the
    // read was cancelled, and -1 when the device is gone.
    virtual int Read(uint8_t* buffer, size_t length, int timeoutMs) = 0;
    // Writes one output report, first byte the report ID. Returns the bytes written or -1.
    virtual int Write(const uint8_t* buffer, size_t length) = 0;
    // Makes a Read that is waiting now return soon (used when the reader is stopped).
    virtual void CancelRead() {}
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // The HID devices plugged in now, each once, in a stable order.
    virtual std::vector<HidDeviceInfo> Scan() = 0;
    // Opens the device for reading and writing; null when that is not allowed or it is gone.
    virtual std::unique_ptr<HidPort> Open(const HidDeviceInfo& info) = 0;
    // `onChange` is called on the GUI thread whenever the system says that devices may have
    // been added or removed (possibly several times for one change).
    virtual void Watch(std::function<void()> onChange) = 0;
    // How long to wait after a change notice for more of the same burst before rescanning.
    virtual int CoalesceMs() const = 0;
};

}  // namespace quorrel
