// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's Bluetooth adapters as BlueZ offers them over D-Bus: follows the adapters
// and their devices, runs LE discovery on every adapter that is present and switched on,
// and hands over every advert heard. Every call is asynchronous: nothing here waits for
// BlueZ, and nothing is retried on a timer.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "device/bluez_advertiser.h"
#include "device/bluez_properties.h"

class QDBusArgument;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace quorrel {

// Why an adapter, or BlueZ as a whole, is not used.
enum class AdapterProblem {
    kNoBus,            // the system bus could not be reached
    kNoBluez,          // org.bluez is not on the bus
    kBluezStopped,     // org.bluez left the bus
    kNoAdapter,        // BlueZ runs but manages no adapter
    kPoweredOff,       // the adapter is switched off
    kRemoved,          // the adapter went away
    kNotPermitted,     // the bus or BlueZ refused this user
    kDiscoveryFailed,  // BlueZ refused to start discovery for another reason
};

class BluezClient : public QObject {
    Q_OBJECT
public:
    struct Events {
        // Discovery runs on this adapter now: its adverts come from here on.
        std::function<void(const BluezAdapterState&)> opened;
        // The adapter at `path` is not used (any more); an empty path stands for BlueZ as a
        // whole. Raised once per change of state, never repeated for the same cause.
        std::function<void(const std::string& path, AdapterProblem problem,
                           const std::string& detail)>
            unusable;
        // An advert that an opened adapter heard, with what BlueZ now knows of its sender.
        std::function<void(const std::string& adapterPath, const BluezAdvertiser& advertiser)>
            advert;
        // The first look at BlueZ is over: every adapter found then has been opened or told
        // unusable, or BlueZ as a whole has been told unusable. Raised once; a program that
        // only lists the adapters may stop here.
        std::function<void()> settled;
    };

    // `busAddress` names the bus BlueZ is on; empty means the system bus (which honours
    // DBUS_SYSTEM_BUS_ADDRESS). Nothing happens until Start.
    BluezClient(std::string busAddress, Events events, QObject* parent = nullptr);
    // Asks BlueZ to stop the discovery this client started, without waiting.
    ~BluezClient() override;

    void Start();

private slots:
    void OnInterfacesAdded(const QDBusMessage& message);
    void OnInterfacesRemoved(const QDBusMessage& message);
    void OnPropertiesChanged(const QDBusMessage& message);

private:
    enum class Phase { kOff, kStarting, kOpen, kFailed };

    struct Adapter {
        BluezAdapterState state;
        Phase phase = Phase::kOff;
    };

    void LoadObjects();
    void OnObjectsLoaded(QDBusPendingCallWatcher* call);
    void OnBluezLeft();
    void AddInterfaces(const std::string& path, const QDBusArgument& interfaces, bool announce);
    void AddAdapter(const std::string& path, const QVariantMap& properties);
    void AddDevice(const std::string& path, const QVariantMap& properties, bool announce);
    void AdapterChanged(const std::string& path, const QVariantMap& changed);
    void DeviceChanged(const std::string& path, const QVariantMap& changed,
                       const QStringList& invalidated);
    // Follows the adapter's power: opens it when it is on and not yet open, tells when it
    // is off.
    void UpdateAdapter(Adapter& adapter);
    void OpenAdapter(Adapter& adapter);
    void OnDiscoveryStarted(const std::string& path, QDBusPendingCallWatcher* call);
    void CloseAdapter(const Adapter& adapter);
    void Unusable(const std::string& path, AdapterProblem problem, const std::string& detail);
    // Raises `settled` once the objects have been loaded (or could not be) and no adapter is
    // still waiting for its discovery to start.
    void TellIfSettled();
    QDBusMessage AdapterCall(const std::string& path, const QString& method) const;

    std::string busAddress_;
    QString connectionName_;
    std::unique_ptr<QDBusConnection> bus_;
    Events events_;
    std::unique_ptr<QDBusServiceWatcher> serviceWatcher_;
    std::map<std::string, Adapter> adapters_;
    std::map<std::string, BluezAdvertiser> devices_;
    AdapterProblem lastProblem_{};
    bool hasProblem_ = false;  // lastProblem_ was told for BlueZ as a whole
    uint64_t generation_ = 0;  // counts BlueZ's comings and goings, to drop stale replies
    bool looked_ = false;      // the first look at BlueZ has an answer
    bool settledTold_ = false;
};

}  // namespace quorrel
