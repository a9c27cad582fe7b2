// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace quorrel {

namespace {

constexpr int kServerChoosesExpiry = -1;

}  // namespace

void DesktopNotifier::Notify(const QString& summary, const QString& body) const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout.
    call << QStringLiteral("Quorrel") << uint(0) << QStringLiteral("quorrel") << summary << body
         << QStringList() << QVariantMap() << kServerChoosesExpiry;
    // Sent without waiting: the answer, or the error of a bus with no such service, is
    // dropped, so the window never waits on a notification.
    call.setAutoStartService(true);
    bus.send(call);
}

}  // namespace quorrel
