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
    if (owners_.size() >= (uint64_t{1} << (63 - kKeyShift)) - 1)
        return;
    keys_.AddKey(irk);
    owners_.push_back(owner);
    // A new key may resolve addresses that resolved to none before.
    Forget();
}

void AddressResolver::Forget() {
    answers_.assign(kKeptAnswers, 0);
    kept_ = 0;
}

std::optional<size_t> AddressResolver::Resolve(const DeviceAddress& address) {
    if (owners_.empty() || !IsResolvablePrivateAddress(address))
        return std::nullopt;
    const uint64_t number = AddressNumber(address);
    uint64_t* pair = PairOf(number);
    for (int k = 0; k < 2; ++k) {
        if ((pair[k] & kInUse) && (pair[k] & kAddressBits) == number) {
            const uint64_t key = (pair[k] & ~kInUse) >> kKeyShift;
            if (key == 0)
                return std::nullopt;
            return owners_[key - 1];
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

uint64_t* AddressResolver::PairOf(uint64_t address) {
    return &answers_[2 * PairIndex(address)];
}

void AddressResolver::Keep(uint64_t* pair, uint64_t address, std::optional<size_t> key) {
    // The newer of a pair comes first; the older makes way.
    if (!(pair[1] & kInUse))
        ++kept_;
    pair[1] = pair[0];
    const uint64_t keyPlusOne = key ? *key + 1 : 0;
    pair[0] = kInUse | keyPlusOne << kKeyShift | address;
}

}  // namespace quorrel
