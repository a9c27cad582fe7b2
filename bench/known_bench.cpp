// SPDX-License-Identifier: GPL-3.0-or-later
// Following phones through their resolvable private addresses.
//
//   irk_resolutions_per_s  new private addresses resolved per second of CPU against 100 known
//                          keys, none of which made them: the costliest case, every key tried
//   irk_resolved_per_s     the same for addresses that the last of the 100 keys made
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "known/address_resolver.h"

namespace quorrel {
namespace {

constexpr size_t kKeys = 100;
constexpr uint32_t kAddresses = 20000;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

IdentityResolvingKey Key(size_t k) {
    IdentityResolvingKey irk{};
    for (size_t b = 0; b < irk.size(); ++b)
        irk[b] = uint8_t(k * 31 + b * 7 + 1);
    return irk;
}

DeviceAddress PrivateAddress(uint32_t prand, uint32_t hash) {
    prand = (prand & 0x3FFFFF) | 0x400000;
    return {uint8_t(prand >> 16), uint8_t(prand >> 8), uint8_t(prand),
            uint8_t(hash >> 16),  uint8_t(hash >> 8),  uint8_t(hash)};
}

// Each pass a new resolver, so that no answer is kept from the pass before.
double ResolutionRate(const std::vector<DeviceAddress>& addresses, size_t& resolved) {
    double best = 0;
    for (int pass = 0; pass < 5; ++pass) {
        AddressResolver resolver;
        for (size_t k = 0; k < kKeys; ++k)
            resolver.AddKey(Key(k), k);
        resolved = 0;
        const double start = ThreadCpuSeconds();
        for (const DeviceAddress& address : addresses)
            resolved += resolver.Resolve(address).has_value();
        best = std::max(best, double(addresses.size()) / (ThreadCpuSeconds() - start));
    }
    return best;
}

int Run() {
    std::vector<DeviceAddress> strangers;
    std::vector<DeviceAddress> phones;
    const AddressHasher last(Key(kKeys - 1));
    for (uint32_t k = 0; k < kAddresses; ++k) {
        const uint32_t prand = k * 2654435761u;
        strangers.push_back(PrivateAddress(prand, ~last.Hash((prand & 0x3FFFFF) | 0x400000)));
        phones.push_back(PrivateAddress(prand, last.Hash((prand & 0x3FFFFF) | 0x400000)));
    }
    // A stranger's address may resolve to one of the other 99 keys by chance (one in 170,000
    // per address), as it would in a real room; it costs the same.
    size_t resolved = 0;
    const double strangerRate = ResolutionRate(strangers, resolved);
    const double phoneRate = ResolutionRate(phones, resolved);
    if (resolved != phones.size()) {
        std::fprintf(stderr, "only %zu of %zu phone addresses resolved\n", resolved, phones.size());
        return 1;
    }
    std::printf("irk_resolutions_per_s=%.0f\n", strangerRate);
    std::printf("irk_resolved_per_s=%.0f\n", phoneRate);
    return 0;
}

}  // namespace
}  // namespace quorrel

int main() {
    return quorrel::Run();
}
