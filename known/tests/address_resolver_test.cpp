// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "known/address_resolver.h"
#include "known/key_set_hasher.h"

namespace quorrel {
namespace {

// The Bluetooth Core standard's sample: IRK ec0234a357c8ad05341010a60a397d9b, prand 0x708194,
// hash 0x0dfbaa.
const IdentityResolvingKey kSampleIrk =
    *ParseIdentityResolvingKey("ec0234a357c8ad05341010a60a397d9b");
const DeviceAddress kSampleAddress = {0x70, 0x81, 0x94, 0x0D, 0xFB, 0xAA};

// A resolvable private address made with `irk` from `prand` (its top bits set to 0b01).
DeviceAddress MakeAddress(const IdentityResolvingKey& irk, uint32_t prand) {
    prand = (prand & 0x3FFFFF) | 0x400000;
    const uint32_t hash = AddressHasher(irk).Hash(prand);
    return {uint8_t(prand >> 16), uint8_t(prand >> 8), uint8_t(prand),
            uint8_t(hash >> 16),  uint8_t(hash >> 8),  uint8_t(hash)};
}

TEST(IdentityResolvingKey, TheSampleResolves) {
    AddressHasher hasher(kSampleIrk);
    EXPECT_EQ(hasher.Hash(0x708194), 0x0DFBAAu);
    EXPECT_TRUE(hasher.Resolves(kSampleAddress));
    DeviceAddress wrongHash = kSampleAddress;
    wrongHash[5] ^= 1;
    EXPECT_FALSE(hasher.Resolves(wrongHash));
    // The same bits as a static random address (top bits 0b11) are no private address.
    DeviceAddress staticRandom = kSampleAddress;
    staticRandom[0] |= 0xC0;
    EXPECT_FALSE(hasher.Resolves(staticRandom));
}

TEST(IdentityResolvingKey, TakesHexAndBase64) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"ec0234a357c8ad05341010a60a397d9b", true},
        {"EC:02:34:A3:57:C8:AD:05:34:10:10:A6:0A:39:7D:9B", true},
        {"7AI0o1fIrQU0EBCmCjl9mw==", true},  // the same key in base64
        {"7AI0o1fIrQU0EBCmCjl9mw", true},
        {"ec0234a357c8ad05341010a60a397d9", false},  // 31 digits
        {"ec0234a357c8ad05341010a60a397d9b00", false},
        {"not a key", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto key = ParseIdentityResolvingKey(c.text);
        EXPECT_EQ(key.has_value(), c.valid) << c.text;
        if (key && c.valid)
            EXPECT_EQ(*key, kSampleIrk) << c.text;
    }
}

TEST(AddressResolver, FindsTheOwnerAmongManyKeysAndResolvesEachAddressOnce) {
    AddressResolver resolver;
    for (size_t k = 0; k < 50; ++k) {
        IdentityResolvingKey irk{};
        irk[0] = uint8_t(k);
        irk[15] = 0x5A;
        resolver.AddKey(irk, k);
    }
    resolver.AddKey(kSampleIrk, 99);
    EXPECT_EQ(resolver.Resolve(kSampleAddress), std::optional<size_t>(99));
    const DeviceAddress fresh = MakeAddress(kSampleIrk, 0x123456);
    EXPECT_EQ(resolver.Resolve(fresh), std::optional<size_t>(99));
    const DeviceAddress stranger = {0x55, 0x01, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(resolver.Resolve(stranger), std::nullopt);
    const uint64_t resolutions = resolver.Resolutions();
    for (int k = 0; k < 100; ++k) {
        resolver.Resolve(kSampleAddress);
        resolver.Resolve(stranger);
    }
    EXPECT_EQ(resolver.Resolutions(), resolutions);
    // A public-form address costs nothing.
    EXPECT_EQ(resolver.Resolve({0xA4, 0xC1, 0x38, 0x12, 0x34, 0x56}), std::nullopt);
    EXPECT_EQ(resolver.Resolutions(), resolutions);
}

TEST(AddressResolver, KeepsABoundedNumberOfAnswers) {
    AddressResolver resolver;
    resolver.AddKey(kSampleIrk, 0);
    for (uint32_t k = 0; k < AddressResolver::kKeptAnswers + 1000; ++k)
        resolver.Resolve({0x40, uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k), 0, 0});
    EXPECT_LE(resolver.KeptAnswers(), AddressResolver::kKeptAnswers);
    EXPECT_GT(resolver.KeptAnswers(), AddressResolver::kKeptAnswers / 2);
    // Answers let go are found again, rightly, at the cost of a resolution.
    const uint64_t before = resolver.Resolutions();
    for (uint32_t k = 0; k < 1000; ++k)
        EXPECT_EQ(resolver.Resolve({0x40, uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k), 0, 0}),
                  std::nullopt);
    EXPECT_GT(resolver.Resolutions(), before);
    EXPECT_EQ(resolver.Resolve(MakeAddress(kSampleIrk, 7)), std::optional<size_t>(0));
}

// The processor's AES instructions and OpenSSL find the same key for every address: keys in
// numbers that are and are not a multiple of the eight side by side, the sample among them.
TEST(KeySetHasher, BothEnginesFindTheSameKey) {
    for (size_t keyCount : {1, 7, 8, 9, 37}) {
        KeySetHasher fast;
        KeySetHasher portable(KeySetHasher::Engine::kOpenSsl);
        std::vector<AddressHasher> each;
        for (size_t k = 0; k < keyCount; ++k) {
            IdentityResolvingKey irk = kSampleIrk;
            irk[k % 16] ^= uint8_t(k * 37 + 1);
            if (k == keyCount / 2)
                irk = kSampleIrk;
            fast.AddKey(irk);
            portable.AddKey(irk);
            each.emplace_back(irk);
        }
        for (uint32_t n = 0; n < 300; ++n) {
            const uint32_t prand = ((n * 2654435761u) & 0x3FFFFF) | 0x400000;
            const size_t maker = n % keyCount;
            const uint32_t hash = each[maker].Hash(prand);
            const std::optional<size_t> found = fast.FindKey(prand, hash);
            ASSERT_TRUE(found.has_value()) << keyCount << " keys, prand " << prand;
            EXPECT_EQ(each[*found].Hash(prand), hash);
            EXPECT_EQ(found, portable.FindKey(prand, hash));
            EXPECT_EQ(fast.FindKey(prand, hash ^ 0x800000),
                      portable.FindKey(prand, hash ^ 0x800000));
        }
        EXPECT_EQ(fast.FindKey(0x708194, 0x0DFBAA), std::optional<size_t>(keyCount / 2))
            << keyCount;
    }
}

}  // namespace
}  // namespace quorrel
