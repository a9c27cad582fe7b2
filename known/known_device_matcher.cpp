// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/known_device_matcher.h"

#include <algorithm>
#include <cstring>

namespace quorrel {

namespace {

// Finds which known device sent an advert. The constructor turns the device list into look-up
// tables whose values are positions in that list, and Match tries them from address to name,
// returning at the first hit. Beacons take two steps: the leading eight bytes pick the candidates,
// then the identity is compared in full, with an absent major, minor or instance accepting
// whatever was sent. The advert's fields are offsets and sizes into `block`, so `block` and the
// facts must belong to the same advert.
bool SameBytes(const uint8_t* block, AdvertSpan span, const uint8_t* bytes, size_t size) {
    return span.size == size && std::memcmp(block + span.offset, bytes, size) == 0;
}

bool MatchesIBeacon(const IBeaconIdentity& known, const uint8_t* block, const IbeaconFrame& frame) {
    return SameBytes(block, frame.uuid, known.uuid.data(), known.uuid.size()) &&
           (!known.major || *known.major == frame.major) &&
           (!known.minor || *known.minor == frame.minor);
}

bool MatchesEddystone(const EddystoneUidIdentity& known, const uint8_t* block,
                      const EddystoneFrame& frame) {
    return SameBytes(block, frame.nameSpace, known.nameSpace.data(), known.nameSpace.size()) &&
           (!known.instance ||
            SameBytes(block, frame.instance, known.instance->data(), known.instance->size()));
}

// A named object, so that the loops in MatchBeacon can bind to it or to a stored list by
// reference, without a copy.
const std::vector<size_t> kNone;

// The first eight bytes of an identifier, as a key for a map.
uint64_t Prefix(const uint8_t* bytes) {
    // Eight bytes are read unconditionally, so callers check the size first. The first byte ends
    // up highest: E2C56DB5-DFFB-48D2-... gives 0xE2C56DB5DFFB48D2.
    uint64_t prefix = 0;
    for (int k = 0; k < 8; ++k)
        prefix = prefix << 8 | bytes[k];
    return prefix;
}

}  // namespace

KnownDeviceMatcher::KnownDeviceMatcher(const std::vector<KnownDevice>& devices)
    : devices_(devices) {
    for (size_t k = 0; k < devices.size(); ++k) {
        const KnownDevice& device = devices[k];
        // The first device that names a thing keeps it.
        if (device.address)
            byAddress_.emplace(AddressNumber(*device.address), k);
        if (device.irk)
            resolver_.AddKey(*device.irk, k);
        if (device.ibeacon)
            ibeacons_[Prefix(device.ibeacon->uuid.data())].push_back(k);
        if (device.eddystone)
            eddystones_[Prefix(device.eddystone->nameSpace.data())].push_back(k);
        if (!device.advertisedName.empty())
            byName_.emplace(device.advertisedName, k);
    }
}

std::optional<size_t> KnownDeviceMatcher::Match(const DeviceAddress& address, const uint8_t* block,
                                                const AdvertFacts& facts) {
    if (auto known = byAddress_.find(AddressNumber(address)); known != byAddress_.end())
        return known->second;
    if (auto owner = resolver_.Resolve(address))
        return owner;
    if (auto beacon = MatchBeacon(block, facts))
        return beacon;
    return MatchName(block, facts);
}

std::optional<size_t> KnownDeviceMatcher::MatchBeacon(const uint8_t* block,
                                                      const AdvertFacts& facts) const {
    if (facts.HasIbeacon() && facts.ibeacon.uuid.size >= 8 && !ibeacons_.empty()) {
        auto sharing = ibeacons_.find(Prefix(block + facts.ibeacon.uuid.offset));
        // The first match in list order wins: if an entry with only a UUID precedes one with the
        // same UUID, 1, 2, an advert with major 1 and minor 2 goes to the former. The dereference
        // relies on the constructor indexing only devices that have an iBeacon.
        for (size_t k : sharing == ibeacons_.end() ? kNone : sharing->second) {
            if (MatchesIBeacon(*devices_[k].ibeacon, block, facts.ibeacon))
                return k;
        }
    }
    // Also reached when an iBeacon was present but matched no device.
    if (facts.beacon == BeaconKind::kEddystoneUid && facts.eddystone.nameSpace.size >= 8 &&
        !eddystones_.empty()) {
        auto sharing = eddystones_.find(Prefix(block + facts.eddystone.nameSpace.offset));
        for (size_t k : sharing == eddystones_.end() ? kNone : sharing->second) {
            if (MatchesEddystone(*devices_[k].eddystone, block, facts.eddystone))
                return k;
        }
    }
    return std::nullopt;
}

std::optional<size_t> KnownDeviceMatcher::MatchName(const uint8_t* block,
                                                    const AdvertFacts& facts) const {
    if (byName_.empty() || !facts.HasName())
        return std::nullopt;
    auto known = byName_.find(SpanText(block, facts.DataOf(facts.name)));
    if (known == byName_.end())
        return std::nullopt;
    return known->second;
}

}  // namespace quorrel
