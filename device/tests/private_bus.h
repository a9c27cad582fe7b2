// SPDX-License-Identifier: GPL-3.0-or-later
// A D-Bus bus of the test's own, and the BlueZ stand-in of python3-dbusmock on it: both run
// as child processes of the test and are stopped when the fixture goes.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <string>

namespace quorrel::testing {

class PrivateBus {
public:
    // Starts dbus-daemon on a private socket; address() is empty when that failed.
    PrivateBus();
    ~PrivateBus();

    const std::string& address() const { return address_; }

    // Starts the bluez5 template and waits until org.bluez is on the bus.
    bool StartBluez();
    void StopBluez();

    // Starts the notification_daemon template (org.freedesktop.Notifications) with this bus
    // as its session bus and waits until it is on the bus; StopNotifications stops it.
    bool StartNotifications();
    void StopNotifications();
    // The (summary, body) of each Notify call the notification service took, in order.
    QList<QPair<QString, QString>> Notifications();

    // The template's own calls (org.bluez.Mock on "/").
    QString AddAdapter(const QString& name, const QString& alias);
    void RemoveAdapter(const QString& name);
    QString AddDevice(const QString& adapter, const QString& address, const QString& alias);
    // Sets properties of the object at `path` and sends PropertiesChanged for them (plain
    // values only: the stand-in can not store maps).
    void UpdateProperties(const QString& path, const QString& interface,
                          const QVariantMap& properties);
    // Sends PropertiesChanged for the object at `path` without storing the values.
    void EmitPropertiesChanged(const QString& path, const QString& interface,
                               const QVariantMap& properties);
    // Replaces a method of the object at `path` by `code` (Python, see dbusmock's AddMethod).
    void AddMethod(const QString& path, const QString& interface, const QString& name,
                   const QString& code, const QString& inSignature = QString());
    // Makes the device at `path` send `count` PropertiesChanged signals as fast as the
    // stand-in can, each with another RSSI and manufacturer data; returns at once.
    void StartFlood(const QString& path, int count);
    // How often the object at `path` was called with `method`, and the last call's arguments.
    int CallCount(const QString& path, const QString& method,
                  QVariantList* lastArguments = nullptr);

    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments);

private:
    std::unique_ptr<QProcess> daemon_;
    std::unique_ptr<QProcess> bluez_;
    std::unique_ptr<QProcess> notifications_;
    std::string address_;
    QString connectionName_;
};

// Values in the types BlueZ sends them with.
QVariant ManufacturerDataValue(quint16 company, const QByteArray& data);
QVariant ServiceDataValue(const QString& uuid, const QByteArray& data);

}  // namespace quorrel::testing
