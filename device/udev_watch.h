// SPDX-License-Identifier: GPL-3.0-or-later
// Tells when hidraw devices come or go: a udev monitor read through the event loop, or, where
// no monitor can be had, a slow poll.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>

struct udev;
struct udev_monitor;

namespace quorrel {

class UdevWatch : public QObject {
public:
    explicit UdevWatch(std::function<void()> onChange);
    ~UdevWatch() override;

private:
    void Drain();

    std::function<void()> onChange_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer poll_;
};

}  // namespace quorrel
