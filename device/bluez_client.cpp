// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/bluez_client.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <atomic>

namespace quorrel {

namespace {

const QString kService = QStringLiteral("org.bluez");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kAdapterInterface = QStringLiteral("org.bluez.Adapter1");
const QString kDeviceInterface = QStringLiteral("org.bluez.Device1");

std::string LastPathPart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The adapter a device object belongs to: BlueZ keeps devices under their adapter's path.
std::string ParentPath(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string ErrorText(const QDBusError& error) {
    return (error.name() + QStringLiteral(": ") + error.message()).toStdString();
}

bool IsPermissionError(const QString& name) {
    return name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
           name == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") ||
           name == QLatin1String("org.bluez.Error.NotAuthorized") ||
           name == QLatin1String("org.bluez.Error.NotPermitted");
}

bool IsNoServiceError(const QString& name) {
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

QString NextConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("quorrel-bluez-%1").arg(++count);
}

}  // namespace

BluezClient::BluezClient(std::string busAddress, Events events, QObject* parent)
    : QObject(parent), busAddress_(std::move(busAddress)), events_(std::move(events)) {}

BluezClient::~BluezClient() {
    if (bus_ && bus_->isConnected()) {
        for (const auto& [path, adapter] : adapters_) {
            if (adapter.phase == Phase::kOpen)
                CloseAdapter(adapter);
        }
    }
    serviceWatcher_.reset();
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
}

void BluezClient::Start() {
    if (busAddress_.empty()) {
        bus_ = std::make_unique<QDBusConnection>(QDBusConnection::systemBus());
    } else {
        connectionName_ = NextConnectionName();
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(busAddress_), connectionName_));
    }
    if (!bus_->isConnected()) {
        Unusable({}, AdapterProblem::kNoBus, ErrorText(bus_->lastError()));
        looked_ = true;
        TellIfSettled();
        return;
    }
    // Listen before asking, so no change between the answer and the first signal is lost;
    // what arrives before the answer is merged with it.
    bus_->connect(kService, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"),
                  this, SLOT(OnInterfacesAdded(QDBusMessage)));
    bus_->connect(kService, QStringLiteral("/"), kObjectManager,
                  QStringLiteral("InterfacesRemoved"), this,
                  SLOT(OnInterfacesRemoved(QDBusMessage)));
    bus_->connect(kService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(OnPropertiesChanged(QDBusMessage)));
    serviceWatcher_ = std::make_unique<QDBusServiceWatcher>(
        kService, *bus_,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    connect(serviceWatcher_.get(), &QDBusServiceWatcher::serviceRegistered, this,
            [this] { LoadObjects(); });
    connect(serviceWatcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { OnBluezLeft(); });
    LoadObjects();
}

void BluezClient::LoadObjects() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/"), kObjectManager, QStringLiteral("GetManagedObjects"));
    // Starting bluetoothd is the system's decision; a missing BlueZ is reported instead.
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    uint64_t generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (generation == generation_)
                    OnObjectsLoaded(finished);
            });
}

void BluezClient::OnObjectsLoaded(QDBusPendingCallWatcher* call) {
    looked_ = true;
    struct Settle {
        BluezClient& client;
        ~Settle() { client.TellIfSettled(); }
    } settle{*this};
    QDBusMessage reply = call->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        QDBusError error(reply);
        AdapterProblem problem = IsPermissionError(error.name()) ? AdapterProblem::kNotPermitted
                                                                 : AdapterProblem::kNoBluez;
        // That org.bluez is not there says it all; any other refusal is quoted.
        Unusable({}, problem, IsNoServiceError(error.name()) ? std::string() : ErrorText(error));
        return;
    }
    if (reply.arguments().isEmpty())
        return;
    const QDBusArgument objects = reply.arguments().at(0).value<QDBusArgument>();
    objects.beginMap();
    while (!objects.atEnd()) {
        QDBusObjectPath path;
        objects.beginMapEntry();
        objects >> path;
        AddInterfaces(path.path().toStdString(), objects, false);
        objects.endMapEntry();
    }
    objects.endMap();
    hasProblem_ = false;
    if (adapters_.empty())
        Unusable({}, AdapterProblem::kNoAdapter, {});
}

void BluezClient::OnBluezLeft() {
    ++generation_;
    for (auto& [path, adapter] : adapters_) {
        if (adapter.phase == Phase::kOpen)
            Unusable(path, AdapterProblem::kBluezStopped, {});
    }
    adapters_.clear();
    devices_.clear();
    Unusable({}, AdapterProblem::kBluezStopped, {});
    TellIfSettled();
}

void BluezClient::OnInterfacesAdded(const QDBusMessage& message) {
    if (message.arguments().size() < 2)
        return;
    std::string path = message.arguments().at(0).value<QDBusObjectPath>().path().toStdString();
    AddInterfaces(path, message.arguments().at(1).value<QDBusArgument>(), true);
}

void BluezClient::OnInterfacesRemoved(const QDBusMessage& message) {
    if (message.arguments().size() < 2)
        return;
    std::string path = message.arguments().at(0).value<QDBusObjectPath>().path().toStdString();
    const QStringList interfaces = message.arguments().at(1).toStringList();
    if (interfaces.contains(kDeviceInterface))
        devices_.erase(path);
    if (interfaces.contains(kAdapterInterface)) {
        auto adapter = adapters_.find(path);
        if (adapter == adapters_.end())
            return;
        bool told = adapter->second.phase == Phase::kOpen;
        adapters_.erase(adapter);
        // BlueZ may remove an adapter before its devices; they go with it.
        for (auto device = devices_.begin(); device != devices_.end();) {
            device = ParentPath(device->first) == path ? devices_.erase(device) : std::next(device);
        }
        if (told)
            Unusable(path, AdapterProblem::kRemoved, {});
        TellIfSettled();
    }
}

void BluezClient::OnPropertiesChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QString interface = arguments.at(0).toString();
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    const QStringList invalidated =
        arguments.size() > 2 ? arguments.at(2).toStringList() : QStringList();
    std::string path = message.path().toStdString();
    if (interface == kDeviceInterface)
        DeviceChanged(path, changed, invalidated);
    else if (interface == kAdapterInterface)
        AdapterChanged(path, changed);
}

void BluezClient::AddInterfaces(const std::string& path, const QDBusArgument& interfaces,
                                bool announce) {
    interfaces.beginMap();
    while (!interfaces.atEnd()) {
        QString name;
        QVariantMap properties;
        interfaces.beginMapEntry();
        interfaces >> name >> properties;
        interfaces.endMapEntry();
        if (name == kAdapterInterface)
            AddAdapter(path, properties);
        else if (name == kDeviceInterface)
            AddDevice(path, properties, announce);
    }
    interfaces.endMap();
}

void BluezClient::AddAdapter(const std::string& path, const QVariantMap& properties) {
    auto [entry, added] = adapters_.try_emplace(path);
    Adapter& adapter = entry->second;
    if (added) {
        adapter.state.path = path;
        adapter.state.name = LastPathPart(path);
        // An adapter that is there from the start and switched off is told about once.
        if (properties.value(QStringLiteral("Powered")).toBool() == false)
            Unusable(path, AdapterProblem::kPoweredOff, {});
    }
    ApplyAdapterProperties(properties, adapter.state);
    UpdateAdapter(adapter);
}

void BluezClient::AddDevice(const std::string& path, const QVariantMap& properties, bool announce) {
    BluezAdvertiser& advertiser = devices_[path];
    bool advert = ApplyDeviceProperties(properties, {}, advertiser);
    if (!announce || !advert || !advertiser.rssi)
        return;
    auto adapter = adapters_.find(ParentPath(path));
    if (adapter != adapters_.end() && adapter->second.phase == Phase::kOpen && events_.advert)
        events_.advert(adapter->first, advertiser);
}

void BluezClient::AdapterChanged(const std::string& path, const QVariantMap& changed) {
    auto entry = adapters_.find(path);
    if (entry == adapters_.end())
        return;
    Adapter& adapter = entry->second;
    bool wasPowered = adapter.state.powered;
    ApplyAdapterProperties(changed, adapter.state);
    if (wasPowered && !adapter.state.powered) {
        bool told = adapter.phase == Phase::kOpen || adapter.phase == Phase::kStarting;
        adapter.phase = Phase::kOff;
        if (told)
            Unusable(path, AdapterProblem::kPoweredOff, {});
    }
    UpdateAdapter(adapter);
    TellIfSettled();
}

void BluezClient::DeviceChanged(const std::string& path, const QVariantMap& changed,
                                const QStringList& invalidated) {
    auto device = devices_.find(path);
    if (device == devices_.end())
        return;  // not announced yet: the object list that is on its way carries it
    bool advert = ApplyDeviceProperties(changed, invalidated, device->second);
    if (!advert || !device->second.rssi)
        return;
    auto adapter = adapters_.find(ParentPath(path));
    if (adapter != adapters_.end() && adapter->second.phase == Phase::kOpen && events_.advert)
        events_.advert(adapter->first, device->second);
}

void BluezClient::UpdateAdapter(Adapter& adapter) {
    if (adapter.state.powered && adapter.phase == Phase::kOff)
        OpenAdapter(adapter);
}

QDBusMessage BluezClient::AdapterCall(const std::string& path, const QString& method) const {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QString::fromStdString(path),
                                                       kAdapterInterface, method);
    call.setAutoStartService(false);
    return call;
}

void BluezClient::OpenAdapter(Adapter& adapter) {
    adapter.phase = Phase::kStarting;
    // Every LE advert, repeats included: the scanners pass on each packet they hear too.
    QVariantMap filter;
    filter.insert(QStringLiteral("Transport"), QStringLiteral("le"));
    filter.insert(QStringLiteral("DuplicateData"), true);
    QDBusMessage setFilter = AdapterCall(adapter.state.path, QStringLiteral("SetDiscoveryFilter"));
    setFilter << filter;
    // BlueZ handles one client's calls in order: the filter is in place before discovery
    // starts, and a refused filter shows again as a refused start.
    bus_->asyncCall(setFilter);
    QDBusMessage start = AdapterCall(adapter.state.path, QStringLiteral("StartDiscovery"));
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(start), this);
    std::string path = adapter.state.path;
    uint64_t generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path, generation](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (generation == generation_)
                    OnDiscoveryStarted(path, finished);
            });
}

void BluezClient::OnDiscoveryStarted(const std::string& path, QDBusPendingCallWatcher* call) {
    auto entry = adapters_.find(path);
    if (entry == adapters_.end() || entry->second.phase != Phase::kStarting)
        return;  // removed or switched off meanwhile, and told so then
    Adapter& adapter = entry->second;
    QDBusMessage reply = call->reply();
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() != QLatin1String("org.bluez.Error.InProgress")) {
        QDBusError error(reply);
        adapter.phase = Phase::kFailed;
        AdapterProblem problem = IsPermissionError(error.name()) ? AdapterProblem::kNotPermitted
                                 : error.name() == QLatin1String("org.bluez.Error.NotReady")
                                     ? AdapterProblem::kPoweredOff
                                     : AdapterProblem::kDiscoveryFailed;
        Unusable(path, problem, ErrorText(error));
        TellIfSettled();
        return;
    }
    adapter.phase = Phase::kOpen;
    if (events_.opened)
        events_.opened(adapter.state);
    TellIfSettled();
}

void BluezClient::CloseAdapter(const Adapter& adapter) {
    QDBusMessage stop = AdapterCall(adapter.state.path, QStringLiteral("StopDiscovery"));
    bus_->send(stop);
}

void BluezClient::Unusable(const std::string& path, AdapterProblem problem,
                           const std::string& detail) {
    if (path.empty()) {
        if (hasProblem_ && lastProblem_ == problem)
            return;
        hasProblem_ = true;
        lastProblem_ = problem;
    }
    if (events_.unusable)
        events_.unusable(path, problem, detail);
}

void BluezClient::TellIfSettled() {
    if (settledTold_ || !looked_)
        return;
    for (const auto& [path, adapter] : adapters_) {
        if (adapter.phase == Phase::kStarting)
            return;
    }
    settledTold_ = true;
    if (events_.settled)
        events_.settled();
}

}  // namespace quorrel
