// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/address_resolver.h"

namespace quorrel {

void AddressResolver::AddKey(const IdentityResolvingKey& irk, size_t owner) {
    keys_.emplace_back(AddressHasher(irk), owner);
    // A new key may resolve addresses that resolved to none before.
    answers_.clear();
    order_.clear();
    next_ = 0;
}

std::optional<size_t> AddressResolver::Resolve(const DeviceAddress& address) {
    if (keys_.empty() || !IsResolvablePrivateAddress(address))
        return std::nullopt;
    const uint64_t number = AddressNumber(address);
    if (auto kept = answers_.find(number); kept != answers_.end())
        return kept->second;
    const std::optional<size_t> owner = TryEveryKey(address);
    Keep(number, owner);
    return owner;
}

std::optional<size_t> AddressResolver::TryEveryKey(const DeviceAddress& address) {
    ++resolutions_;
    for (const auto& [hasher, owner] : keys_) {
        if (hasher.Resolves(address))
            return owner;
    }
    return std::nullopt;
}

void AddressResolver::Keep(uint64_t address, std::optional<size_t> owner) {
    if (order_.size() < kKeptAnswers) {
        order_.push_back(address);
    } else {
        answers_.erase(order_[next_]);
        order_[next_] = address;
        next_ = (next_ + 1) % kKeptAnswers;
    }
    answers_.emplace(address, owner);
}

}  // namespace quorrel
