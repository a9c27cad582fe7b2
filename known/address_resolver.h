// SPDX-License-Identifier: GPL-3.0-or-later
// Finds which of the known devices' keys made a resolvable private address. Trying every key
// costs one AES block each, so each address is resolved once and its answer (a device, or
// none) is kept: a phone's address lives for about fifteen minutes and is heard many times a
// second. The answers are kept in a fixed table of pairs, each address in the pair its bits
// choose; a new address takes the place of the older of the two.
//
// Keys beyond the 32,767th are not tried: no one names that many phones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "known/identity_resolving_key.h"
#include "known/key_set_hasher.h"

namespace quorrel {

class AddressResolver {
public:
    // Far more addresses than a busy street's phones use in an hour (256 KB): an address
    // whose answer was let go costs a resolution again.
    static constexpr size_t kKeptAnswers = 32768;

    explicit AddressResolver(KeySetHasher::Engine engine = KeySetHasher::Engine::kBest);

    // `owner` is what Resolve returns for an address made with `irk` (a device's index).
    void AddKey(const IdentityResolvingKey& irk, size_t owner);

    // The owner of the key that made `address`; none when no key did or the address is not
    // a resolvable private one.
    std::optional<size_t> Resolve(const DeviceAddress& address);

    size_t KeyCount() const { return owners_.size(); }
    size_t KeptAnswers() const { return kept_; }
    // AES resolutions made so far: each address costs at most one pass over the keys.
    uint64_t Resolutions() const { return resolutions_; }

private:
    // One kept answer in eight bytes: the address (48 bits), the key's index + 1 (15 bits, 0
    // for none) and, in the top bit, that the slot is in use.
    static constexpr uint64_t kInUse = uint64_t{1} << 63;
    static constexpr int kKeyShift = 48;
    static constexpr uint64_t kAddressBits = (uint64_t{1} << 48) - 1;

    std::optional<size_t> TryEveryKey(const DeviceAddress& address);
    uint64_t* PairOf(uint64_t address);
    void Keep(uint64_t* pair, uint64_t address, std::optional<size_t> key);
    void Forget();

    KeySetHasher keys_;
    std::vector<size_t> owners_;     // per key, in the order added
    std::vector<uint64_t> answers_;  // kKeptAnswers slots, in pairs, the newer first
    size_t kept_ = 0;
    uint64_t resolutions_ = 0;
};

}  // namespace quorrel
