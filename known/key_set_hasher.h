// SPDX-License-Identifier: GPL-3.0-or-later
// ah(IRK, prand) for every known key at once. A new private address has to be tried against
// every key, and one AES block through OpenSSL's interface costs far more in calls than in
// cipher rounds. On processors with AES instructions the keys' rounds are interleaved eight at
// a time here, so the processor works on eight blocks in flight; elsewhere each key goes
// through its AddressHasher (OpenSSL). Both give the same answers; the tests hold them together.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "known/identity_resolving_key.h"

namespace quorrel {

class KeySetHasher {
public:
    enum class Engine { kBest, kOpenSsl };

    explicit KeySetHasher(Engine engine = Engine::kBest);

    void AddKey(const IdentityResolvingKey& irk);
    size_t KeyCount() const { return hashers_.size(); }

    // The index (in the order added) of the first key whose ah(prand) is `hash`.
    std::optional<size_t> FindKey(uint32_t prand, uint32_t hash) const;

    // Whether the processor's AES instructions are in use.
    bool UsesAesInstructions() const { return useAesInstructions_; }

private:
    // The eleven round keys of AES-128, as the AES instructions take them.
    using RoundKeys = std::array<std::array<uint8_t, 16>, 11>;

    std::optional<size_t> FindWithAesInstructions(uint32_t prand, uint32_t hash) const;
    std::optional<size_t> FindWithOpenSsl(uint32_t prand, uint32_t hash) const;

    bool useAesInstructions_ = false;
    std::vector<AddressHasher> hashers_;
    std::vector<RoundKeys> roundKeys_;
};

}  // namespace quorrel
