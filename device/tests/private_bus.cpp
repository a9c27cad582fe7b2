// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_bus.h"

#include <sys/prctl.h>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMap>
#include <QProcessEnvironment>
#include <csignal>

#include <QtGlobal>

#include "event_loop.h"

using ManufacturerData = QMap<quint16, QDBusVariant>;
using AdvertisingData = QMap<uchar, QDBusVariant>;
Q_DECLARE_METATYPE(ManufacturerData)
Q_DECLARE_METATYPE(AdvertisingData)

namespace quorrel::testing {

namespace {

const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kBluezMockInterface = QStringLiteral("org.bluez.Mock");
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
constexpr int kStartMs = 10000;

void RegisterTypes() {
    static bool registered = false;
    if (registered)
        return;
    qDBusRegisterMetaType<ManufacturerData>();
    qDBusRegisterMetaType<AdvertisingData>();
    registered = true;
}

// A child that outlives a crashed test would keep the bus or the stand-in running.
void StopWithParent(QProcess& process) {
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void Stop(std::unique_ptr<QProcess>& process) {
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
    process.reset();
}

}  // namespace

PrivateBus::PrivateBus() {
    RegisterTypes();
    daemon_ = std::make_unique<QProcess>();
    StopWithParent(*daemon_);
    daemon_->start(QStringLiteral(QUORREL_DBUS_DAEMON),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_->waitForStarted(kStartMs))
        return;
    QByteArray line;
    while (!line.contains('\n') && daemon_->waitForReadyRead(kStartMs))
        line += daemon_->readAllStandardOutput();
    address_ = line.trimmed().toStdString();
    static int count = 0;
    connectionName_ = QStringLiteral("quorrel-test-driver-%1").arg(++count);
    QDBusConnection::connectToBus(QString::fromStdString(address_), connectionName_);
}

PrivateBus::~PrivateBus() {
    StopBluez();
    StopNotifications();
    QDBusConnection::disconnectFromBus(connectionName_);
    Stop(daemon_);
}

bool PrivateBus::StartBluez() {
    bluez_ = std::make_unique<QProcess>();
    StopWithParent(*bluez_);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromStdString(address_));
    bluez_->setProcessEnvironment(environment);
    bluez_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bluez_->start(QStringLiteral(QUORREL_PYTHON3),
                  {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                   QStringLiteral("bluez5")});
    QDBusConnection bus(connectionName_);
    return RunUntil(
        [&] { return bus.interface()->isServiceRegistered(QStringLiteral("org.bluez")).value(); },
        kStartMs);
}

void PrivateBus::StopBluez() {
    Stop(bluez_);
}

bool PrivateBus::StartNotifications() {
    notifications_ = std::make_unique<QProcess>();
    StopWithParent(*notifications_);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QString::fromStdString(address_));
    notifications_->setProcessEnvironment(environment);
    notifications_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    notifications_->start(QStringLiteral(QUORREL_PYTHON3),
                          {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                           QStringLiteral("--template"), QStringLiteral("notification_daemon")});
    QDBusConnection bus(connectionName_);
    return RunUntil([&] { return bus.interface()->isServiceRegistered(kNotifications).value(); },
                    kStartMs);
}

void PrivateBus::StopNotifications() {
    Stop(notifications_);
}

QList<QPair<QString, QString>> PrivateBus::Notifications() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kNotifications, QStringLiteral("/org/freedesktop/Notifications"), kMockInterface,
        QStringLiteral("GetMethodCalls"));
    call << QStringLiteral("Notify");
    const QDBusMessage reply = QDBusConnection(connectionName_).call(call);
    QList<QPair<QString, QString>> notes;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return notes;
    // a(tav): one (time, arguments) pair per call; Notify's summary and body are its 4th and
    // 5th arguments.
    const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 time = 0;
        QVariantList arguments;
        calls.beginStructure();
        calls >> time >> arguments;
        calls.endStructure();
        notes.append({arguments.value(3).toString(), arguments.value(4).toString()});
    }
    calls.endArray();
    return notes;
}

QDBusMessage PrivateBus::Call(const QString& path, const QString& interface, const QString& method,
                              const QVariantList& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, method);
    call.setArguments(arguments);
    QDBusMessage reply = QDBusConnection(connectionName_).call(call);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qWarning("BlueZ stand-in: %s failed: %s", qPrintable(method),
                 qPrintable(reply.errorMessage()));
    return reply;
}

QString PrivateBus::AddAdapter(const QString& name, const QString& alias) {
    QDBusMessage reply =
        Call(QStringLiteral("/"), kBluezMockInterface, QStringLiteral("AddAdapter"), {name, alias});
    return reply.arguments().value(0).toString();
}

void PrivateBus::RemoveAdapter(const QString& name) {
    Call(QStringLiteral("/"), kBluezMockInterface, QStringLiteral("RemoveAdapter"), {name});
}

QString PrivateBus::AddDevice(const QString& adapter, const QString& address,
                              const QString& alias) {
    QDBusMessage reply = Call(QStringLiteral("/"), kBluezMockInterface, QStringLiteral("AddDevice"),
                              {adapter, address, alias});
    return reply.arguments().value(0).toString();
}

void PrivateBus::UpdateProperties(const QString& path, const QString& interface,
                                  const QVariantMap& properties) {
    Call(path, kMockInterface, QStringLiteral("UpdateProperties"),
         {interface, QVariant::fromValue(properties)});
}

void PrivateBus::EmitPropertiesChanged(const QString& path, const QString& interface,
                                       const QVariantMap& properties) {
    QVariantList signalArguments = {interface, QVariant::fromValue(properties), QStringList()};
    QVariantList wrapped;
    for (const QVariant& argument : signalArguments)
        wrapped.push_back(QVariant::fromValue(QDBusVariant(argument)));
    Call(path, kMockInterface, QStringLiteral("EmitSignal"),
         {QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
          QStringLiteral("sa{sv}as"), QVariant::fromValue(wrapped)});
}

void PrivateBus::AddMethod(const QString& path, const QString& interface, const QString& name,
                           const QString& code, const QString& inSignature) {
    Call(path, kMockInterface, QStringLiteral("AddMethod"),
         {interface, name, inSignature, QString(), code});
}

void PrivateBus::StartFlood(const QString& path, int count) {
    // Built at the message level: the stand-in's own signal helpers take far longer per
    // signal than the client under test.
    const QString code = QStringLiteral(
        "import dbus.lowlevel\n"
        "for i in range(args[0]):\n"
        "    m = dbus.lowlevel.SignalMessage(self.path, 'org.freedesktop.DBus.Properties', "
        "'PropertiesChanged')\n"
        "    data = dbus.ByteArray(bytes([2, 21] + [i % 256] * 21), variant_level=1)\n"
        "    m.append('org.bluez.Device1', {'RSSI': dbus.Int16(-30 - i % 60, variant_level=1), "
        "'ManufacturerData': dbus.Dictionary({dbus.UInt16(0x004C): data}, signature='qv', "
        "variant_level=1)}, dbus.Array([], signature='s'), signature='sa{sv}as')\n"
        "    self.connection.send_message(m)\n");
    AddMethod(path, kBluezMockInterface, QStringLiteral("Flood"), code, QStringLiteral("i"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.bluez"), path, kBluezMockInterface, QStringLiteral("Flood"));
    call << count;
    QDBusConnection(connectionName_).asyncCall(call, 600000);
}

int PrivateBus::CallCount(const QString& path, const QString& method, QVariantList* lastArguments) {
    QDBusMessage reply = Call(path, kMockInterface, QStringLiteral("GetMethodCalls"), {method});
    // a(tav): one (time, arguments) pair per call.
    const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
    int count = 0;
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 time = 0;
        QVariantList arguments;
        calls.beginStructure();
        calls >> time >> arguments;
        calls.endStructure();
        if (lastArguments)
            *lastArguments = arguments;
        ++count;
    }
    calls.endArray();
    return count;
}

QVariant ManufacturerDataValue(quint16 company, const QByteArray& data) {
    RegisterTypes();
    ManufacturerData map;
    map.insert(company, QDBusVariant(data));
    return QVariant::fromValue(map);
}

QVariant ServiceDataValue(const QString& uuid, const QByteArray& data) {
    QVariantMap map;
    map.insert(uuid, data);
    return QVariant::fromValue(map);
}

}  // namespace quorrel::testing
