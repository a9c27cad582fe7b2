// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/key_set_hasher.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUORREL_AES_INSTRUCTIONS 1
#include <immintrin.h>
#endif

namespace quorrel {

namespace {

#ifdef QUORREL_AES_INSTRUCTIONS

bool ProcessorHasAes() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
}

// One step of the AES-128 key schedule (FIPS 197, 5.2) on the instructions' terms: the new
// round key is the old one folded onto itself, xored with the rotated, substituted last word
// and the round constant that `assist` carries.
__attribute__((target("aes,sse4.1"))) __m128i NextRoundKey(__m128i key, __m128i assist) {
    assist = _mm_shuffle_epi32(assist, 0xFF);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assist);
}

template <int RoundConstant>
__attribute__((target("aes,sse4.1"))) __m128i Expand(__m128i key) {
    return NextRoundKey(key, _mm_aeskeygenassist_si128(key, RoundConstant));
}

__attribute__((target("aes,sse4.1"))) void ExpandKey(const IdentityResolvingKey& irk,
                                                     std::array<std::array<uint8_t, 16>, 11>& out) {
    __m128i keys[11];
    keys[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(irk.data()));
    keys[1] = Expand<0x01>(keys[0]);
    keys[2] = Expand<0x02>(keys[1]);
    keys[3] = Expand<0x04>(keys[2]);
    keys[4] = Expand<0x08>(keys[3]);
    keys[5] = Expand<0x10>(keys[4]);
    keys[6] = Expand<0x20>(keys[5]);
    keys[7] = Expand<0x40>(keys[6]);
    keys[8] = Expand<0x80>(keys[7]);
    keys[9] = Expand<0x1B>(keys[8]);
    keys[10] = Expand<0x36>(keys[9]);
    for (int r = 0; r < 11; ++r)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[r].data()), keys[r]);
}

// Encrypts `block` under eight keys side by side and gives each one's low 24 bits. A fixed
// eight keeps every lane in a register through the rounds.
constexpr size_t kLanes = 8;

__attribute__((target("aes,sse4.1"))) void EncryptSideBySide(
    const std::array<std::array<uint8_t, 16>, 11>* keys, __m128i block, uint32_t* hashes) {
    __m128i state[kLanes];
    for (size_t k = 0; k < kLanes; ++k)
        state[k] = _mm_xor_si128(
            block, _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys[k][0].data())));
    for (int round = 1; round < 10; ++round) {
        for (size_t k = 0; k < kLanes; ++k)
            state[k] = _mm_aesenc_si128(
                state[k], _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys[k][round].data())));
    }
    for (size_t k = 0; k < kLanes; ++k) {
        state[k] = _mm_aesenclast_si128(
            state[k], _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys[k][10].data())));
        // Bytes 13..15 of the block, most significant first.
        const uint32_t top = static_cast<uint32_t>(_mm_extract_epi32(state[k], 3));
        hashes[k] = (top >> 8 & 0xFF) << 16 | (top >> 16 & 0xFF) << 8 | (top >> 24 & 0xFF);
    }
}

#endif

}  // namespace

KeySetHasher::KeySetHasher(Engine engine) {
#ifdef QUORREL_AES_INSTRUCTIONS
    useAesInstructions_ = engine == Engine::kBest && ProcessorHasAes();
#else
    (void)engine;
#endif
}

void KeySetHasher::AddKey(const IdentityResolvingKey& irk) {
    hashers_.emplace_back(irk);
#ifdef QUORREL_AES_INSTRUCTIONS
    if (useAesInstructions_) {
        // The round keys come in whole groups of eight; the group's unused places hold the
        // zeros, and their answers are never looked at.
        const size_t place = hashers_.size() - 1;
        if (place % kLanes == 0)
            roundKeys_.resize(place + kLanes);
        ExpandKey(irk, roundKeys_[place]);
    }
#endif
}

std::optional<size_t> KeySetHasher::FindKey(uint32_t prand, uint32_t hash) const {
    return useAesInstructions_ ? FindWithAesInstructions(prand, hash)
                               : FindWithOpenSsl(prand, hash);
}

std::optional<size_t> KeySetHasher::FindWithOpenSsl(uint32_t prand, uint32_t hash) const {
    for (size_t k = 0; k < hashers_.size(); ++k) {
        if (hashers_[k].Hash(prand) == hash)
            return k;
    }
    return std::nullopt;
}

std::optional<size_t> KeySetHasher::FindWithAesInstructions(uint32_t prand, uint32_t hash) const {
#ifdef QUORREL_AES_INSTRUCTIONS
    uint8_t plain[16] = {};
    plain[13] = static_cast<uint8_t>(prand >> 16);
    plain[14] = static_cast<uint8_t>(prand >> 8);
    plain[15] = static_cast<uint8_t>(prand);
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plain));
    for (size_t first = 0; first < hashers_.size(); first += kLanes) {
        uint32_t hashes[kLanes];
        EncryptSideBySide(&roundKeys_[first], block, hashes);
        const size_t count = std::min(kLanes, hashers_.size() - first);
        for (size_t k = 0; k < count; ++k) {
            if (hashes[k] == hash)
                return first + k;
        }
    }
    return std::nullopt;
#else
    return FindWithOpenSsl(prand, hash);
#endif
}

}  // namespace quorrel
