// SPDX-License-Identifier: GPL-3.0-or-later
// Finds which of the known devices' keys made a resolvable private address. Trying every key
// costs one AES block each, so each address is resolved once and its answer (a device, or
// none) is kept: a phone's address lives for about fifteen minutes and is heard many times a
// second. The answers are kept in a fixed table of pairs, each address in the pair its bits
// choose; a new address takes the place of the older of the two.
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
    // Far more addresses than a busy street's phones use in an hour (512 KB): an address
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
    // One kept answer. The address is 48 bits; the bit above them marks a slot in use.
    struct Answer {
        static constexpr uint64_t kInUse = uint64_t{1} << 48;
        static constexpr uint32_t kNobody = UINT32_MAX;
        uint64_t address = 0;
        uint32_t owner = kNobody;
        uint32_t age = 0;  // the later of a pair is the younger
    };

    std::optional<size_t> TryEveryKey(const DeviceAddress& address);
    Answer* PairOf(uint64_t address);
    void Keep(Answer* pair, uint64_t address, std::optional<size_t> owner);
    void Forget();

    KeySetHasher keys_;
    std::vector<size_t> owners_;   // per key, in the order added
    std::vector<Answer> answers_;  // kKeptAnswers slots, in pairs
    size_t kept_ = 0;
    uint32_t clock_ = 0;
    uint64_t resolutions_ = 0;
};

}  // namespace quorrel
