// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/systemd_notifier.h"

#include <systemd/sd-daemon.h>

#include <QTimer>
#include <algorithm>
#include <cstdint>

namespace quorrel {

namespace {

// sd_notify sends nothing and returns 0 without NOTIFY_SOCKET; a failure to send is no
// reason to stop scanning, and systemd notices a service that never says it is ready.
void Notify(const std::string& state) {
    sd_notify(0, state.c_str());
}

std::string StatusField(const std::string& line) {
    // One line: a newline would start another field of the notification.
    std::string field = "STATUS=" + line;
    std::replace(field.begin(), field.end(), '\n', ' ');
    return field;
}

}  // namespace

SystemdNotifier::SystemdNotifier(QObject* parent) : QObject(parent) {
    // Checks WATCHDOG_PID against this process too, so that a child started by a service
    // does not pet its parent's watchdog.
    uint64_t watchdogUs = 0;
    if (sd_watchdog_enabled(0, &watchdogUs) > 0 && watchdogUs > 0) {
        // Half of what systemd waits, as sd_watchdog_enabled(3) advises: a pet that comes a
        // little late (a busy machine, a timer's slack) is still in time.
        watchdogMs_ = int(std::clamp<uint64_t>(watchdogUs / 2000, 1, INT32_MAX));
        watchdog_ = new QTimer(this);
        connect(watchdog_, &QTimer::timeout, this, [] { Notify("WATCHDOG=1"); });
    }
}

void SystemdNotifier::ReadyOnceRunning() {
    QTimer::singleShot(0, this, &SystemdNotifier::Ready);
}

void SystemdNotifier::Ready() {
    Notify("READY=1");
    if (watchdog_) {
        Notify("WATCHDOG=1");
        watchdog_->start(watchdogMs_);
    }
}

void SystemdNotifier::Status(const std::string& line) {
    Notify(StatusField(line));
}

void SystemdNotifier::Stopping() {
    if (watchdog_)
        watchdog_->stop();
    Notify("STOPPING=1");
}

}  // namespace quorrel
