// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/bluez_properties.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QMetaType>

#include "decode/hex_text.h"

namespace quorrel {

namespace {

// Merges BlueZ's D-Bus property maps into plain structs. ApplyDeviceProperties sends each changed
// property through ApplyOne, which picks the reader for its key, and then lets Forget empty what
// was invalidated; ApplyAdapterProperties does a simpler merge for an adapter. Byte maps can
// arrive still encoded as a QDBusArgument: ContainerOf checks the signature and ReadByteMap walks
// the entries. A property missing from the map leaves its field as it was, so partial updates add
// up. The key constants are built in the order written, so kAdvertProperties, which copies them,
// must stay below them.
const QString kAddress = QStringLiteral("Address");
const QString kRssi = QStringLiteral("RSSI");
const QString kTxPower = QStringLiteral("TxPower");
const QString kName = QStringLiteral("Name");
const QString kUuids = QStringLiteral("UUIDs");
const QString kFlags = QStringLiteral("AdvertisingFlags");
const QString kManufacturerData = QStringLiteral("ManufacturerData");
const QString kServiceData = QStringLiteral("ServiceData");
const QString kAdvertisingData = QStringLiteral("AdvertisingData");
const QString kAlias = QStringLiteral("Alias");
const QString kPowered = QStringLiteral("Powered");

// The keys whose change counts as an advert. Address is left out, so a change of it alone makes
// ApplyDeviceProperties return false.
const QStringList kAdvertProperties = {kRssi,  kTxPower,          kName,        kUuids,
                                       kFlags, kManufacturerData, kServiceData, kAdvertisingData};

// QByteArray holds char, and the conversion to uint8_t turns a char of -1 into 255. Callers check
// IsBytes first, because toByteArray would also turn a string or a number into bytes.
std::vector<uint8_t> Bytes(const QVariant& value) {
    QByteArray bytes = value.toByteArray();
    return {bytes.begin(), bytes.end()};
}

bool IsBytes(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<QByteArray>();
}

// D-Bus integers arrive in types of different widths, a 16-bit one as short. Without this test
// toInt would give 0 for text it cannot convert, and 0 would pass for a real reading.
bool IsInteger(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

// The argument of a container value D-Bus left undecoded, when its signature is `signature`.
bool ContainerOf(const QVariant& value, const char* signature, QDBusArgument& argument) {
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return false;
    // `argument` is overwritten even when the signature then differs, so callers use it only after
    // true.
    argument = value.value<QDBusArgument>();
    return argument.currentSignature() == QLatin1String(signature);
}

// Walks a map of `Key` to variant holding bytes ("a{qv}", "a{yv}", "a{sv}"); entries whose
// value is no byte array are skipped.
template <typename Key, typename Store>
void ReadByteMap(const QDBusArgument& argument, Store store) {
    argument.beginMap();
    while (!argument.atEnd()) {
        Key key{};
        QDBusVariant value;
        argument.beginMapEntry();
        // Key and value are read even if the value is then skipped, since the next entry is
        // reached only by reading past this one.
        argument >> key >> value;
        argument.endMapEntry();
        if (IsBytes(value.variant()))
            store(key, Bytes(value.variant()));
    }
    argument.endMap();
}

void ReadManufacturerData(const QVariant& value, BluezAdvertiser& advertiser) {
    QDBusArgument argument;
    if (!ContainerOf(value, "a{qv}", argument))
        return;
    // The new map replaces the old one whole, so a company missing from it disappears; a value
    // with another signature has returned above and leaves the old data in place.
    advertiser.manufacturerData.clear();
    ReadByteMap<quint16>(argument, [&](quint16 company, std::vector<uint8_t> data) {
        advertiser.manufacturerData[company] = std::move(data);
    });
}

void ReadServiceData(const QVariant& value, BluezAdvertiser& advertiser) {
    auto store = [&](const QString& uuid, std::vector<uint8_t> data) {
        advertiser.serviceData[uuid.toStdString()] = std::move(data);
    };
    QDBusArgument argument;
    // The map may come still encoded or already as a QVariantMap; both give the same result, and
    // anything else keeps the old entries.
    if (ContainerOf(value, "a{sv}", argument)) {
        advertiser.serviceData.clear();
        ReadByteMap<QString>(argument, store);
    } else if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        advertiser.serviceData.clear();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (IsBytes(it.value()))
                store(it.key(), Bytes(it.value()));
        }
    }
}

void ReadAdvertisingData(const QVariant& value, BluezAdvertiser& advertiser) {
    QDBusArgument argument;
    if (!ContainerOf(value, "a{yv}", argument))
        return;
    advertiser.advertisingData.clear();
    ReadByteMap<uchar>(argument, [&](uchar type, std::vector<uint8_t> data) {
        advertiser.advertisingData[type] = std::move(data);
    });
}

void ApplyOne(const QString& key, const QVariant& value, BluezAdvertiser& advertiser) {
    if (key == kAddress) {
        ParseAddressText(value.toString().toStdString(), advertiser.address);
    } else if (key == kRssi) {
        if (IsInteger(value))
            advertiser.rssi = value.toInt();
    } else if (key == kTxPower) {
        if (IsInteger(value))
            advertiser.txPower = value.toInt();
    } else if (key == kName) {
        advertiser.name = value.toString().toStdString();
    } else if (key == kUuids) {
        advertiser.uuids.clear();
        for (const QString& uuid : value.toStringList())
            advertiser.uuids.push_back(uuid.toStdString());
    } else if (key == kFlags) {
        if (IsBytes(value))
            advertiser.flags = Bytes(value);
    } else if (key == kManufacturerData) {
        ReadManufacturerData(value, advertiser);
    } else if (key == kServiceData) {
        ReadServiceData(value, advertiser);
    } else if (key == kAdvertisingData) {
        ReadAdvertisingData(value, advertiser);
    }
}

// RSSI and TX power become absent instead of 0, which would be a valid level in dBm. Address
// matches no branch, so it outlives an invalidation.
void Forget(const QString& key, BluezAdvertiser& advertiser) {
    if (key == kRssi)
        advertiser.rssi.reset();
    else if (key == kTxPower)
        advertiser.txPower.reset();
    else if (key == kName)
        advertiser.name.clear();
    else if (key == kUuids)
        advertiser.uuids.clear();
    else if (key == kFlags)
        advertiser.flags.clear();
    else if (key == kManufacturerData)
        advertiser.manufacturerData.clear();
    else if (key == kServiceData)
        advertiser.serviceData.clear();
    else if (key == kAdvertisingData)
        advertiser.advertisingData.clear();
}

}  // namespace

bool ApplyDeviceProperties(const QVariantMap& changed, const QStringList& invalidated,
                           BluezAdvertiser& advertiser) {
    bool advert = false;
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        ApplyOne(it.key(), it.value(), advertiser);
        // Only the key counts: an RSSI repeated with the same value is still an advert.
        advert = advert || kAdvertProperties.contains(it.key());
    }
    // Runs after the changes, so a key in both lists ends up forgotten. Invalidated keys alone
    // leave the result false.
    for (const QString& key : invalidated)
        Forget(key, advertiser);
    return advert;
}

void ApplyAdapterProperties(const QVariantMap& changed, BluezAdapterState& adapter) {
    auto address = changed.find(kAddress);
    if (address != changed.end())
        adapter.address = address.value().toString().toStdString();
    auto alias = changed.find(kAlias);
    if (alias != changed.end())
        adapter.alias = alias.value().toString().toStdString();
    auto powered = changed.find(kPowered);
    // A value that is no bool keeps the last known power state instead of being converted.
    if (powered != changed.end() && powered.value().metaType().id() == QMetaType::Bool)
        adapter.powered = powered.value().toBool();
}

}  // namespace quorrel
