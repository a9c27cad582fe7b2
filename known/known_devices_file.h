// SPDX-License-Identifier: GPL-3.0-or-later
// The devices a user cares about, kept in a private INI file ($XDG_CONFIG_HOME/Quorrel/
// devices.conf, else ~/.config/Quorrel/devices.conf), one section per device named by its
// section:
//
//     [phone]
//     irk = ec0234a357c8ad05341010a60a397d9b     ; 32 hex digits, or base64
//     [freezer]
//     address = A4:C1:38:12:34:56
//     alert = tempc > -15 for 300
//     [front door tag]
//     ibeacon = E2C56DB5-DFFB-48D2-B060-D0F5A71096E0, 1, 2
//     alert = leaves after 120
//
// A device is recognised by its address, its identity resolving key, its iBeacon (UUID, and
// major and minor when given), its Eddystone UID (namespace, and instance when given) or its
// advertised name. A malformed line is named by its number and skipped; the rest is read. A
// key is never shown: the file is refused when other users may read it, and no message holds
// a line's text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "known/alert_rule.h"
#include "known/identity_resolving_key.h"

namespace quorrel {

struct IBeaconIdentity {
    std::array<uint8_t, 16> uuid{};
    std::optional<uint16_t> major;
    std::optional<uint16_t> minor;
};

struct EddystoneUidIdentity {
    std::array<uint8_t, 10> nameSpace{};
    std::optional<std::array<uint8_t, 6>> instance;
};

struct KnownDevice {
    std::string name;  // the section's name: the identity shown everywhere
    std::optional<DeviceAddress> address;
    std::optional<IdentityResolvingKey> irk;
    std::optional<IBeaconIdentity> ibeacon;
    std::optional<EddystoneUidIdentity> eddystone;
    std::string advertisedName;
    std::vector<AlertRule> alerts;
};

struct KnownDevices {
    std::vector<KnownDevice> devices;
    // One line each, "line 4: ..." or naming the file; the devices above are those that
    // were read in spite of them.
    std::vector<std::string> problems;
};

// More devices than anyone names by hand; a file with more is no devices file.
inline constexpr size_t kMostKnownDevices = 10000;

KnownDevices ParseKnownDevices(std::string_view text);

// Reads the file at `path`. A missing file is no problem (most users have none); a file open
// to other users gives no devices and one problem naming the file and the fix.
KnownDevices LoadKnownDevicesFile(const std::string& path);

// The file's place unless the user names another; empty without a home folder.
std::string DefaultKnownDevicesPath();

}  // namespace quorrel
