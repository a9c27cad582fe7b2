// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/hidapi_backend.h"

#include <cstdlib>

#include <hidapi/hidapi.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

#include "device/report_descriptor.h"
#include "device/udev_watch.h"

namespace quorrel {

namespace {

// How long to wait for the rest of a udev burst (one device brings several nodes and events).
constexpr int kCoalesceMs = 250;

// hid_init on creation, hid_exit when the backend and every open device are gone.
// hidapi's state is process-wide, so every backend shares one.
class HidApiLibrary {
public:
    HidApiLibrary() { hid_init(); }
    ~HidApiLibrary() { hid_exit(); }

    static std::shared_ptr<HidApiLibrary> Acquire() {
        static std::mutex mutex;
        static std::weak_ptr<HidApiLibrary> current;
        std::lock_guard<std::mutex> lock(mutex);
        std::shared_ptr<HidApiLibrary> library = current.lock();
        if (!library) {
            library = std::make_shared<HidApiLibrary>();
            current = library;
        }
        return library;
    }
};

// "/dev/hidraw3" -> the report descriptor the kernel exposes for hidraw3.
std::vector<uint8_t> ReadReportDescriptor(const std::string& path) {
    std::string node = path.substr(path.find_last_of('/') + 1);
    std::ifstream file("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The HID device behind a hidraw node ("0003:0AB6:0165.0007"): the kernel numbers it anew each
// time the device is plugged in, while the node's number may be used again at once.
std::string DeviceInstance(const std::string& path) {
    std::string node = path.substr(path.find_last_of('/') + 1);
    const std::string link = "/sys/class/hidraw/" + node + "/device";
    char* resolved = realpath(link.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string device = resolved;
    std::free(resolved);
    return device.substr(device.find_last_of('/') + 1);
}

class HidApiPort : public HidPort {
public:
    HidApiPort(std::shared_ptr<HidApiLibrary> library, hid_device* device, bool usesReportIds)
        : library_(std::move(library)), device_(device), prependReportId_(!usesReportIds) {}

    ~HidApiPort() override {
        std::lock_guard<std::mutex> lock(io_);
        hid_close(device_);
    }

    // hidapi keeps one error text per handle, which a read and a write from two threads
    // would race on: every call on the handle is made under one lock, and the reader holds
    // it only for a short timed read and steps aside while a write waits.
    int Read(uint8_t* buffer, size_t length, int timeoutMs) override {
        while (writersWaiting_.load() > 0)
            std::this_thread::yield();
        std::lock_guard<std::mutex> lock(io_);
        size_t offset = prependReportId_ ? 1 : 0;
        int result = hid_read_timeout(device_, buffer + offset, length - offset, timeoutMs);
        if (result <= 0)
            return result < 0 ? -1 : 0;
        // Without report IDs the kernel passes the report alone; the data event expects
        // the report ID byte first, as Windows delivers it.
        if (prependReportId_)
            buffer[0] = 0;
        return result + static_cast<int>(offset);
    }

    int Write(const uint8_t* buffer, size_t length) override {
        ++writersWaiting_;
        std::lock_guard<std::mutex> lock(io_);
        --writersWaiting_;
        return hid_write(device_, buffer, length);
    }

private:
    std::shared_ptr<HidApiLibrary> library_;
    hid_device* device_;
    bool prependReportId_;
    std::mutex io_;
    std::atomic<int> writersWaiting_{0};
};

class HidApiBackend : public HidBackend {
public:
    HidApiBackend() : library_(HidApiLibrary::Acquire()) {}

    ~HidApiBackend() override {
        watch_.reset();
        library_.reset();  // hid_exit runs once the last open device is closed as well
    }

    std::vector<HidDeviceInfo> Scan() override {
        std::vector<HidDeviceInfo> found;
        std::set<std::string> seen;
        hid_device_info* all = hid_enumerate(0, 0);
        // hidapi lists a device once per top-level usage, all with the same path.
        for (hid_device_info* entry = all; entry; entry = entry->next) {
            if (!entry->path || !seen.insert(entry->path).second)
                continue;
            HidDeviceInfo info;
            info.path = entry->path;
            info.vendorId = entry->vendor_id;
            info.productId = entry->product_id;
            info.caps = ParseReportDescriptor(ReadReportDescriptor(info.path)).caps;
            info.instance = DeviceInstance(info.path);
            found.push_back(std::move(info));
        }
        hid_free_enumeration(all);
        return found;
    }

    std::unique_ptr<HidPort> Open(const HidDeviceInfo& info) override {
        hid_device* device = hid_open_path(info.path.c_str());
        if (!device)
            return nullptr;
        bool usesReportIds = ParseReportDescriptor(ReadReportDescriptor(info.path)).usesReportIds;
        return std::make_unique<HidApiPort>(library_, device, usesReportIds);
    }

    void Watch(std::function<void()> onChange) override {
        watch_ = std::make_unique<UdevWatch>(std::move(onChange));
    }

    int CoalesceMs() const override { return kCoalesceMs; }

private:
    std::shared_ptr<HidApiLibrary> library_;
    std::unique_ptr<UdevWatch> watch_;
};

}  // namespace

std::unique_ptr<HidBackend> MakeHidApiBackend() {
    return std::make_unique<HidApiBackend>();
}

}  // namespace quorrel
