// SPDX-License-Identifier: GPL-3.0-or-later
// Which known device sent an advert: by its address, by the key that made its resolvable
// private address, by its iBeacon or Eddystone UID, or by its advertised name, in that order.
// Everything but the key is a look-up in a map; the key costs AES once per new address.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "decode/advert_facts.h"
#include "known/address_resolver.h"
#include "known/known_devices_file.h"

namespace quorrel {

class KnownDeviceMatcher {
public:
    // `devices` must outlive the matcher; Match returns indices into it.
    explicit KnownDeviceMatcher(const std::vector<KnownDevice>& devices);

    // The known device that sent the advert of `facts` (over `block`) from `address`.
    std::optional<size_t> Match(const DeviceAddress& address, const uint8_t* block,
                                const AdvertFacts& facts);

    const AddressResolver& resolver() const { return resolver_; }

private:
    std::optional<size_t> MatchBeacon(const uint8_t* block, const AdvertFacts& facts) const;
    std::optional<size_t> MatchName(const uint8_t* block, const AdvertFacts& facts) const;

    const std::vector<KnownDevice>& devices_;
    std::unordered_map<uint64_t, size_t> byAddress_;
    AddressResolver resolver_;
    // Devices known by an iBeacon, by the first eight bytes of its UUID, and by an Eddystone
    // UID, by the first eight of its namespace: an advert's beacon is compared in full only
    // with the devices that share them, in the file's order.
    std::unordered_map<uint64_t, std::vector<size_t>> ibeacons_;
    std::unordered_map<uint64_t, std::vector<size_t>> eddystones_;
    std::map<std::string, size_t, std::less<>> byName_;
};

}  // namespace quorrel
