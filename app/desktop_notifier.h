// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop notifications through the session bus's org.freedesktop.Notifications service. A
// computer without a session bus or without a notification service shows nothing and says
// nothing: the log has every alert anyway.
#pragma once

#include <QString>

namespace quorrel {

class DesktopNotifier {
public:
    // Sends one notification; the call does not wait for the service's answer.
    void Notify(const QString& summary, const QString& body) const;
};

}  // namespace quorrel
