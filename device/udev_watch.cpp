// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/udev_watch.h"

#include <libudev.h>

namespace quorrel {

namespace {

// Without a monitor (no netlink in a container, say) the device set is rescanned this often.
constexpr int kPollMs = 2000;

}  // namespace

UdevWatch::UdevWatch(std::function<void()> onChange) : onChange_(std::move(onChange)) {
    udev_ = udev_new();
    if (udev_)
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ &&
        (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
         udev_monitor_enable_receiving(monitor_) < 0)) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
    if (monitor_) {
        notifier_ =
            std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
    } else {
        poll_.setInterval(kPollMs);
        connect(&poll_, &QTimer::timeout, this, [this] { onChange_(); });
        poll_.start();
    }
}

UdevWatch::~UdevWatch() {
    notifier_.reset();
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
}

void UdevWatch::Drain() {
    // Read every queued event so the notifier does not fire again for the same burst; the
    // controller coalesces the notices and rescans once.
    while (udev_device* device = udev_monitor_receive_device(monitor_))
        udev_device_unref(device);
    onChange_();
}

}  // namespace quorrel
