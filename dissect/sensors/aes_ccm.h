// SPDX-License-Identifier: GPL-3.0-or-later
// AES-128-CCM decryption with a 4-byte tag, as the encrypted sensor adverts use it. The work
// is OpenSSL's: a cipher mode is no place for home-made code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorrel {

struct AesCcmInput {
    const uint8_t* key = nullptr;  // 16 bytes
    const uint8_t* nonce = nullptr;
    size_t nonceSize = 0;          // 7 to 13
    const uint8_t* aad = nullptr;  // authenticated but not encrypted; may be null
    size_t aadSize = 0;
    const uint8_t* cipher = nullptr;
    size_t size = 0;               // at least 1
    const uint8_t* tag = nullptr;  // 4 bytes
};

// Decrypts `in.cipher` into `plain` (room for `in.size` bytes). Returns false, with `plain`
// zeroed, when the tag does not verify: a wrong key or a corrupted advert.
bool AesCcmDecrypt(const AesCcmInput& in, uint8_t* plain);

}  // namespace quorrel
