// SPDX-License-Identifier: GPL-3.0-or-later
// The few advertising data fields that a published message carries, read from the raw bytes.
// Kept apart from the window's parser on purpose: it logs nothing, stores nothing, and can be
// replaced by a fuller dissector without touching the rest of publishing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorrel {

struct BeaconIdentity {
    std::array<uint8_t, 16> uuid{};
    uint16_t major = 0;
    uint16_t minor = 0;
    int8_t measuredPower = 0;  // RSSI at one metre, in dBm
};

struct AdFields {
    std::optional<std::string> name;              // the advertiser's bytes, as sent
    std::optional<std::string> manufacturerData;  // company identifier included
    std::optional<std::string> serviceData;       // the bytes after the UUID
    std::string serviceDataUuid;                  // "0xfeaa" or a 32/128-bit UUID text
    std::optional<int> txPower;                   // TX power level structure, dBm
    std::optional<BeaconIdentity> beacon;         // an iBeacon frame
};

// Walks the AD structures of `size` bytes. A structure that runs past the end, and everything
// after a zero length byte, is ignored. The first structure of each kind wins.
AdFields ReadAdFields(const uint8_t* data, size_t size);

// "00112233-4455-6677-8899-aabbccddeeff".
std::string UuidText(const std::array<uint8_t, 16>& uuid);

}  // namespace quorrel
