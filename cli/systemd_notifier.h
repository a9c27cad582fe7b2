// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli scan as a systemd service of Type=notify: it says READY=1 once its event loop
// runs, pets the watchdog from that loop at half the interval systemd asks for (so that a
// loop that hangs stops petting and systemd restarts the gateway), shows its figures as the
// unit's status line, and says STOPPING=1 as it ends. Outside systemd (no NOTIFY_SOCKET in
// the environment) every call does nothing.
#pragma once

#include <QObject>
#include <string>

class QTimer;

namespace quorrel {

class SystemdNotifier : public QObject {
public:
    explicit SystemdNotifier(QObject* parent = nullptr);

    // READY=1 and the watchdog's first pet as soon as the event loop runs: call it before the
    // loop starts.
    void ReadyOnceRunning();
    // The line `systemctl status` shows.
    void Status(const std::string& line);
    // The service is ending: systemd stops watching it and waits for the exit.
    void Stopping();

    // How often the watchdog is petted; 0 when systemd asked for no watchdog.
    int watchdogIntervalMs() const { return watchdogMs_; }

private:
    void Ready();

    int watchdogMs_ = 0;
    QTimer* watchdog_ = nullptr;
};

}  // namespace quorrel
