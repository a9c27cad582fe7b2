// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the properties BlueZ sends over D-Bus into plain data. Values of an unexpected
// type are ignored, as if the property were absent.
#pragma once

#include <QStringList>
#include <QVariantMap>
#include <string>

#include "device/bluez_advertiser.h"

namespace quorrel {

// One org.bluez.Adapter1 object.
struct BluezAdapterState {
    std::string path;  // "/org/bluez/hci0"
    std::string name;  // "hci0", the last part of the path
    std::string address;
    std::string alias;
    bool powered = false;
};

// Merges changed Device1 properties into `advertiser` and forgets the invalidated ones.
// Returns true when any of them is one an advert brings (RSSI, the advertising data or the
// properties decoded from it).
bool ApplyDeviceProperties(const QVariantMap& changed, const QStringList& invalidated,
                           BluezAdvertiser& advertiser);

void ApplyAdapterProperties(const QVariantMap& changed, BluezAdapterState& adapter);

}  // namespace quorrel
