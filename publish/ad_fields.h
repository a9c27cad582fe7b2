// SPDX-License-Identifier: GPL-3.0-or-later
// The few advertising data fields that a published message carries: a copy of what the
// report's facts (decode/advert_facts.h) say, made on the feed's thread so that it can cross to
// the publishing thread. Publishing walks no bytes and applies no rule of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "decode/advert_facts.h"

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
    std::optional<BeaconIdentity> beacon;         // the iBeacon frame the remark shows
};

// The fields of `facts`, the facts of the advertising data at `block`: the name the advertiser
// goes by, the first manufacturer data, service data and TX power level, and the iBeacon frame.
AdFields ReadAdFields(const AdvertFacts& facts, const uint8_t* block);

// "00112233-4455-6677-8899-aabbccddeeff".
std::string UuidText(const std::array<uint8_t, 16>& uuid);

}  // namespace quorrel
