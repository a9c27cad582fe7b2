// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the known devices: the devices file loaded once for the program, what
// is wrong with it said once in the log, and every alert that starts or ends as one line of
// the log and one desktop notification, in the window's language.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "app/desktop_notifier.h"

class MainWindow;

namespace quorrel {

class AlertTap;
class KnownDeviceRegister;
struct AlertNotice;

// The window's known devices, for the pipeline's options: each problem of the file is said
// once in `form`'s log. Null when the file names no device.
std::shared_ptr<KnownDeviceRegister> WindowKnownDevices(MainWindow& form);

// "告警：freezer 的“tempc > -15 for 300”开始（tempc -14.2）" in the window's language.
QString AlertText(const AlertNotice& notice);

// Takes the alerts of `tap` to `form`'s log and to the desktop's notifications.
class WindowAlerts : public QObject {
    Q_OBJECT
public:
    WindowAlerts(MainWindow& form, AlertTap& tap);

private:
    DesktopNotifier notifier_;
};

}  // namespace quorrel
