// SPDX-License-Identifier: GPL-3.0-or-later
// Finds which of the known devices' keys made a resolvable private address. Trying every key
// costs one AES block each, so each address is resolved once and its answer (a device, or
// none) is kept: a phone's address lives for about fifteen minutes and is heard many times a
// second. The answers kept are bounded; the oldest goes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "known/identity_resolving_key.h"

namespace quorrel {

class AddressResolver {
public:
    // Far more addresses than a busy street's phones use in an hour (some 2 MB): an address
    // whose answer was let go costs a resolution again.
    static constexpr size_t kKeptAnswers = 32768;

    // `owner` is what Resolve returns for an address made with `irk` (a device's index).
    void AddKey(const IdentityResolvingKey& irk, size_t owner);

    // The owner of the key that made `address`; none when no key did or the address is not
    // a resolvable private one.
    std::optional<size_t> Resolve(const DeviceAddress& address);

    size_t KeyCount() const { return keys_.size(); }
    size_t KeptAnswers() const { return answers_.size(); }
    // AES resolutions made so far: each address costs at most one pass over the keys.
    uint64_t Resolutions() const { return resolutions_; }

private:
    std::optional<size_t> TryEveryKey(const DeviceAddress& address);
    void Keep(uint64_t address, std::optional<size_t> owner);

    std::vector<std::pair<AddressHasher, size_t>> keys_;
    std::unordered_map<uint64_t, std::optional<size_t>> answers_;
    std::vector<uint64_t> order_;  // a ring of the kept addresses, oldest at next_
    size_t next_ = 0;
    uint64_t resolutions_ = 0;
};

}  // namespace quorrel
