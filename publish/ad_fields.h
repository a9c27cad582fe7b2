// SPDX-License-Identifier: GPL-3.0-or-later
// The few advertising data fields that a published message carries, read from the
// dissector's tree by the fields' identifiers: publishing walks no bytes of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "dissect/dissection.h"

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

// The fields of `dissection`, the tree of the advertising data at `block`. A structure that
// runs past the end, and everything after a zero length byte, is ignored. The first structure
// of each kind wins.
AdFields ReadAdFields(const Dissection& dissection, const uint8_t* block);

// The same for `size` bytes not yet dissected: for reports made outside the feed.
AdFields ReadAdFields(const uint8_t* data, size_t size);

// "00112233-4455-6677-8899-aabbccddeeff".
std::string UuidText(const std::array<uint8_t, 16>& uuid);

}  // namespace quorrel
