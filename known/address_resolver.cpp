// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/address_resolver.h"

namespace quorrel {

namespace {

constexpr int kPairBits = 14;  // 16384 pairs
static_assert(size_t{2} << kPairBits == AddressResolver::kKeptAnswers);

// Which pair an address goes to: the bits of the address mixed (MurmurHash3's finaliser), so
// that addresses differing in any few bits go to pairs far apart.
size_t PairIndex(uint64_t address) {
    address ^= address >> 33;
    address *= 0xFF51AFD7ED558CCDull;
    address ^= address >> 33;
    address *= 0xC4CEB9FE1A85EC53ull;
    address ^= address >> 33;
    return static_cast<size_t>(address >> (64 - kPairBits));
}

}  // namespace

AddressResolver::AddressResolver(KeySetHasher::Engine engine) : keys_(engine) {}

void AddressResolver::AddKey(const IdentityResolvingKey& irk, size_t owner) {
    keys_.AddKey(irk);
    owners_.push_back(owner);
    // A new key may resolve addresses that resolved to none before.
    Forget();
}

void AddressResolver::Forget() {
    answers_.assign(kKeptAnswers, Answer{});
    kept_ = 0;
}

std::optional<size_t> AddressResolver::Resolve(const DeviceAddress& address) {
    if (owners_.empty() || !IsResolvablePrivateAddress(address))
        return std::nullopt;
    const uint64_t number = AddressNumber(address) | Answer::kInUse;
    Answer* pair = PairOf(number);
    for (int k = 0; k < 2; ++k) {
        if (pair[k].address == number) {
            if (pair[k].owner == Answer::kNobody)
                return std::nullopt;
            return owners_[pair[k].owner];
        }
    }
    const std::optional<size_t> key = TryEveryKey(address);
    Keep(pair, number, key);
    if (!key)
        return std::nullopt;
    return owners_[*key];
}

std::optional<size_t> AddressResolver::TryEveryKey(const DeviceAddress& address) {
    ++resolutions_;
    const uint32_t prand = uint32_t{address[0]} << 16 | uint32_t{address[1]} << 8 | address[2];
    const uint32_t hash = uint32_t{address[3]} << 16 | uint32_t{address[4]} << 8 | address[5];
    return keys_.FindKey(prand, hash);
}

AddressResolver::Answer* AddressResolver::PairOf(uint64_t address) {
    return &answers_[2 * PairIndex(address & ~Answer::kInUse)];
}

void AddressResolver::Keep(Answer* pair, uint64_t address, std::optional<size_t> key) {
    // An empty slot first, otherwise the older of the two.
    Answer* slot = pair[0].address == 0         ? &pair[0]
                   : pair[1].address == 0       ? &pair[1]
                   : pair[0].age <= pair[1].age ? &pair[0]
                                                : &pair[1];
    if (slot->address == 0)
        ++kept_;
    slot->address = address;
    slot->owner = key ? static_cast<uint32_t>(*key) : Answer::kNobody;
    slot->age = ++clock_;
}

}  // namespace quorrel
