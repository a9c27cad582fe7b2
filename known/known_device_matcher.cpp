// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/known_device_matcher.h"

#include <algorithm>
#include <cstring>

namespace quorrel {

namespace {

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
            ibeacons_.push_back(k);
        if (device.eddystone)
            eddystones_.push_back(k);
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
    if (facts.HasIbeacon()) {
        for (size_t k : ibeacons_) {
            if (MatchesIBeacon(*devices_[k].ibeacon, block, facts.ibeacon))
                return k;
        }
    }
    if (facts.beacon == BeaconKind::kEddystoneUid) {
        for (size_t k : eddystones_) {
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
