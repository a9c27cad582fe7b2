// SPDX-License-Identifier: GPL-3.0-or-later
// USB HID devices emulated below hidapi and libudev: a umockdev testbed holds each device's
// sysfs entries (USB device, interface, HID device with its report descriptor, hidraw node),
// announces them with udev events, and answers the hidraw node's ioctls, reads and writes.
// The process must run with libumockdev-preload loaded (see emulated_main.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;

namespace quorrel::testing {

struct EmulatedHidConfig {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::vector<uint8_t> reportDescriptor;
    std::string name;  // what the kernel reports as HID_NAME
    // How many input reports wait for a reader before newer ones are dropped; the kernel's
    // hidraw queue holds 64.
    size_t queueLength = 64;
};

// One plugged-in device as its hidraw node shows it. Send and the write callback may be used
// from any thread.
class EmulatedHid {
public:
    // What the device does with an output report written to its node, called on umockdev's
    // worker thread after the write is taken; it may Send replies.
    using WriteHandler = std::function<void(EmulatedHid&, const std::vector<uint8_t>&)>;

    ~EmulatedHid();

    // Queues one input report for readers of the node, as the device's interrupt transfer
    // would; false when it was dropped (queue full, or the device is gone).
    bool Send(const std::vector<uint8_t>& report);
    void OnWrite(WriteHandler handler);

    const std::string& node() const { return node_; }  // "/dev/hidrawN"
    std::vector<std::vector<uint8_t>> written() const;
    size_t dropped() const;
    size_t deepestQueue() const;  // the most reports that ever waited at once

private:
    friend class EmulatedUsbBus;
    friend struct EmulatedHidCalls;

    EmulatedHid(EmulatedHidConfig config, std::string node);
    // Ends the node: readers see a hang-up, later reads and writes fail with ENODEV.
    void Disconnect();
    void ClearReadiness();

    const EmulatedHidConfig config_;
    const std::string node_;
    std::string usbSyspath_;
    std::vector<std::string> syspaths_;  // the device's sysfs entries, parents first
    UMockdevIoctlBase* handler_ = nullptr;

    mutable std::mutex mutex_;
    std::deque<std::vector<uint8_t>> queue_;
    std::vector<std::vector<uint8_t>> written_;
    size_t dropped_ = 0;
    size_t deepestQueue_ = 0;
    bool present_ = true;
    int ptyMaster_ = -1;
    int ptySlave_ = -1;
    std::string ptsPath_;
    WriteHandler onWrite_;
};

// The testbed: devices are plugged and unplugged as the kernel would show it.
class EmulatedUsbBus {
public:
    EmulatedUsbBus();
    ~EmulatedUsbBus();

    EmulatedUsbBus(const EmulatedUsbBus&) = delete;
    EmulatedUsbBus& operator=(const EmulatedUsbBus&) = delete;

    // Adds the device (its node takes the lowest free hidraw number, as the kernel's does)
    // and sends its "add" events.
    EmulatedHid& Plug(const EmulatedHidConfig& config);
    // Hangs up its node, sends the "remove" events and takes its entries away.
    void Unplug(EmulatedHid& device);

private:
    std::string FreeNode() const;

    UMockdevTestbed* testbed_ = nullptr;
    int nextUsbPort_ = 1;
    int nextHidId_ = 1;
    std::list<std::unique_ptr<EmulatedHid>> plugged_;
    // Unplugged devices stay alive: a client that still holds the node may call into them.
    std::list<std::unique_ptr<EmulatedHid>> unplugged_;
};

// Report descriptors of the devices the tests plug in.
std::vector<uint8_t> VendorDescriptor(uint8_t reportBytes);  // one report each way, no IDs
std::vector<uint8_t> BootMouseDescriptor();

}  // namespace quorrel::testing
