// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulated_hidraw.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace quorrel::testing {

// Why the node is a pseudo-terminal: umockdev hands a node's reads, writes and ioctls to an
// attached handler (UMockdevIoctlBase), but poll() and select() still go to the file that
// the node really opens. hidapi polls before every read, so that file must be readable
// exactly while a report waits, and must hang up when the device goes, as a hidraw node
// does. A pseudo-terminal gives both: the emulated device writes one byte into the master
// side while its queue holds reports and reads it back from its own slave descriptor when
// the queue empties (the terminal's input queue is shared by every opener), and closing the
// master hangs the node up. The reports themselves never pass through the terminal, which
// would merge them into a byte stream; they are handed out one per read by the handler, as
// the kernel hands out hidraw reports.
struct EmulatedHidCalls {
    static gboolean Ioctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        auto& device = *static_cast<EmulatedHid*>(self);
        unsigned long request = umockdev_ioctl_client_get_request(client);
        // hidapi's Linux backend asks only this one, to make sure the node is a hidraw node.
        if (request != HIDIOCGRDESCSIZE) {
            std::fprintf(stderr, "emulated %s: ioctl %#lx not emulated\n", device.node_.c_str(),
                         request);
            return FALSE;  // umockdev answers ENOTTY
        }
        GError* error = nullptr;
        UMockdevIoctlData* size = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client),
                                                              0, sizeof(int), &error);
        if (!size) {
            g_clear_error(&error);
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return TRUE;
        }
        int length = static_cast<int>(device.config_.reportDescriptor.size());
        std::memcpy(size->data, &length, sizeof length);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }

    static gboolean Read(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        auto& device = *static_cast<EmulatedHid*>(self);
        UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
        std::lock_guard<std::mutex> lock(device.mutex_);
        if (!device.present_) {
            umockdev_ioctl_client_complete(client, -1, ENODEV);
            return TRUE;
        }
        if (device.queue_.empty()) {
            device.ClearReadiness();  // a stale byte would keep the node readable
            umockdev_ioctl_client_complete(client, -1, EAGAIN);
            return TRUE;
        }
        std::vector<uint8_t> report = std::move(device.queue_.front());
        device.queue_.pop_front();
        if (device.queue_.empty())
            device.ClearReadiness();
        // Like hidraw, a short buffer gets the start of the report and the rest is lost.
        size_t length = std::min(report.size(), static_cast<size_t>(buffer->data_len));
        std::memcpy(buffer->data, report.data(), length);
        umockdev_ioctl_client_complete(client, static_cast<long>(length), 0);
        return TRUE;
    }

    static gboolean Write(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        auto& device = *static_cast<EmulatedHid*>(self);
        UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
        std::vector<uint8_t> report(buffer->data, buffer->data + buffer->data_len);
        EmulatedHid::WriteHandler handler;
        {
            std::lock_guard<std::mutex> lock(device.mutex_);
            if (!device.present_) {
                umockdev_ioctl_client_complete(client, -1, ENODEV);
                return TRUE;
            }
            device.written_.push_back(report);
            handler = device.onWrite_;
        }
        umockdev_ioctl_client_complete(client, static_cast<long>(report.size()), 0);
        if (handler)
            handler(device, report);
        return TRUE;
    }
};

namespace {

void Check(bool ok, const std::string& what) {
    if (!ok)
        throw std::runtime_error("emulated device: " + what + ": " + std::strerror(errno));
}

std::string Hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

}  // namespace

EmulatedHid::EmulatedHid(EmulatedHidConfig config, std::string node)
    : config_(std::move(config)), node_(std::move(node)) {
    char slaveName[128];
    Check(openpty(&ptyMaster_, &ptySlave_, slaveName, nullptr, nullptr) == 0, "openpty");
    // Raw mode: the readiness byte must reach readers at once, not wait for a line end.
    termios mode{};
    Check(tcgetattr(ptySlave_, &mode) == 0, "tcgetattr");
    cfmakeraw(&mode);
    Check(tcsetattr(ptySlave_, TCSANOW, &mode) == 0, "tcsetattr");
    Check(fcntl(ptySlave_, F_SETFL, fcntl(ptySlave_, F_GETFL) | O_NONBLOCK) == 0, "fcntl");

    handler_ = umockdev_ioctl_base_new();
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(EmulatedHidCalls::Ioctl), this);
    g_signal_connect(handler_, "handle-read", G_CALLBACK(EmulatedHidCalls::Read), this);
    g_signal_connect(handler_, "handle-write", G_CALLBACK(EmulatedHidCalls::Write), this);
    ptsPath_ = slaveName;
}

EmulatedHid::~EmulatedHid() {
    g_signal_handlers_disconnect_by_data(handler_, this);
    g_object_unref(handler_);
    Disconnect();
    if (ptySlave_ >= 0)
        close(ptySlave_);
}

bool EmulatedHid::Send(const std::vector<uint8_t>& report) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!present_ || queue_.size() >= config_.queueLength) {
        ++dropped_;
        return false;
    }
    queue_.push_back(report);
    deepestQueue_ = std::max(deepestQueue_, queue_.size());
    if (queue_.size() == 1) {
        const char ready = 1;
        Check(write(ptyMaster_, &ready, 1) == 1, "write readiness");
    }
    return true;
}

void EmulatedHid::OnWrite(WriteHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    onWrite_ = std::move(handler);
}

std::vector<std::vector<uint8_t>> EmulatedHid::written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

size_t EmulatedHid::dropped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

size_t EmulatedHid::deepestQueue() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return deepestQueue_;
}

void EmulatedHid::ClearReadiness() {
    // The reader's poll saw the byte before it read, so the byte is there to take.
    char ready;
    while (read(ptySlave_, &ready, 1) == 1) {
    }
}

void EmulatedHid::Disconnect() {
    std::lock_guard<std::mutex> lock(mutex_);
    present_ = false;
    queue_.clear();
    if (ptyMaster_ >= 0)
        close(ptyMaster_);
    ptyMaster_ = -1;
}

EmulatedUsbBus::EmulatedUsbBus() {
    testbed_ = umockdev_testbed_new();
    // Asked only once the testbed exists: umockdev remembers the first answer, and without
    // a testbed /sys is still the real one.
    if (!umockdev_in_mock_environment())
        throw std::runtime_error("emulated devices need libumockdev-preload loaded");
}

EmulatedUsbBus::~EmulatedUsbBus() {
    g_object_unref(testbed_);
}

std::string EmulatedUsbBus::FreeNode() const {
    for (int number = 0;; ++number) {
        std::string node = "/dev/hidraw" + std::to_string(number);
        if (std::none_of(plugged_.begin(), plugged_.end(),
                         [&](const auto& d) { return d->node() == node; }))
            return node;
    }
}

EmulatedHid& EmulatedUsbBus::Plug(const EmulatedHidConfig& config) {
    std::string node = FreeNode();
    std::unique_ptr<EmulatedHid> device(new EmulatedHid(config, node));
    const std::string vid = Hex4(config.vendorId), pid = Hex4(config.productId);
    std::string usbName = "1-" + std::to_string(nextUsbPort_++);
    char hidName[32];
    std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04X", config.vendorId, config.productId,
                  nextHidId_++);

    gchar* usb = umockdev_testbed_add_device(testbed_, "usb", usbName.c_str(), nullptr,
                                             // attributes
                                             "idVendor", vid.c_str(), "idProduct", pid.c_str(),
                                             "bcdDevice", "0100", "product", config.name.c_str(),
                                             "manufacturer", "Emulated", nullptr,
                                             // properties
                                             "DEVTYPE", "usb_device", nullptr);
    std::string interfaceName = usbName + ":1.0";
    gchar* interface = umockdev_testbed_add_device(
        testbed_, "usb", interfaceName.c_str(), usb, "bInterfaceNumber", "00", "bInterfaceClass",
        "03", nullptr, "DEVTYPE", "usb_interface", nullptr);
    char hidId[40];
    std::snprintf(hidId, sizeof hidId, "0003:%08X:%08X", config.vendorId, config.productId);
    gchar* hid =
        umockdev_testbed_add_device(testbed_, "hid", hidName, interface, nullptr, "HID_ID", hidId,
                                    "HID_NAME", config.name.c_str(), "HID_UNIQ", "", nullptr);
    umockdev_testbed_set_attribute_binary(testbed_, hid, "report_descriptor",
                                          const_cast<guint8*>(config.reportDescriptor.data()),
                                          static_cast<gint>(config.reportDescriptor.size()));

    // The node and its handler first, so that a client woken by the "add" event can open it.
    // Removing a device's node also removes the testbed's /dev when that is left empty.
    g_autofree gchar* rootDir = umockdev_testbed_get_root_dir(testbed_);
    std::string root = rootDir;
    Check(g_mkdir_with_parents((root + "/dev").c_str(), 0755) == 0, "mkdir /dev");
    Check(symlink(device->ptsPath_.c_str(), (root + node).c_str()) == 0, "symlink " + node);
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed_, node.c_str(), device->handler_, &error)) {
        std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("attach_ioctl " + node + ": " + message);
    }
    std::string number = node.substr(std::strlen("/dev/hidraw"));
    std::string majorMinor = "241:" + number;
    gchar* hidraw = umockdev_testbed_add_device(
        testbed_, "hidraw", ("hidraw" + number).c_str(), hid, "dev", majorMinor.c_str(), nullptr,
        "DEVNAME", node.c_str(), "MAJOR", "241", "MINOR", number.c_str(), nullptr);
    // Readers find the HID device's attributes through the node's "device" link.
    umockdev_testbed_set_attribute_link(testbed_, hidraw, "device", "..");

    device->syspaths_ = {usb, interface, hid, hidraw};
    for (gchar* path : {usb, interface, hid, hidraw})
        g_free(path);
    plugged_.push_back(std::move(device));
    return *plugged_.back();
}

void EmulatedUsbBus::Unplug(EmulatedHid& device) {
    auto entry = std::find_if(plugged_.begin(), plugged_.end(),
                              [&](const auto& d) { return d.get() == &device; });
    if (entry == plugged_.end())
        return;
    device.Disconnect();
    // The kernel takes the children away first: the node, then the HID device, the
    // interface and the USB device, each with its "remove" event.
    for (auto path = device.syspaths_.rbegin(); path != device.syspaths_.rend(); ++path) {
        umockdev_testbed_uevent(testbed_, path->c_str(), "remove");
        umockdev_testbed_remove_device(testbed_, path->c_str());
    }
    umockdev_testbed_detach_ioctl(testbed_, device.node().c_str(), nullptr);
    unplugged_.splice(unplugged_.end(), plugged_, entry);
}

std::vector<uint8_t> VendorDescriptor(uint8_t reportBytes) {
    return {0x06, 0x00,        0xFF,        // usage page (vendor defined)
            0x09, 0x01,                     // usage
            0xA1, 0x01,                     // collection (application)
            0x15, 0x00,                     // logical minimum 0
            0x26, 0xFF,        0x00,        // logical maximum 255
            0x75, 0x08,                     // report size 8 bits
            0x95, reportBytes,              // report count
            0x09, 0x01,        0x81, 0x02,  // input (data, variable, absolute)
            0x95, reportBytes,              // report count
            0x09, 0x01,        0x91, 0x02,  // output (data, variable, absolute)
            0xC0};                          // end collection
}

std::vector<uint8_t> BootMouseDescriptor() {
    return {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19,
            0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
            0x95, 0x01, 0x75, 0x05, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15,
            0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};
}

}  // namespace quorrel::testing
