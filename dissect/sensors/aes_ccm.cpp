// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/sensors/aes_ccm.h"

#include <openssl/evp.h>

#include <climits>
#include <cstring>
#include <memory>

namespace quorrel {

namespace {

constexpr int kTagSize = 4;

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// CCM in OpenSSL wants its lengths in this order: nonce and tag sizes, key and nonce, the
// message's length, the associated data, then the message in one call that also checks
// the tag.
bool Run(const AesCcmInput& in, uint8_t* plain) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    EVP_CIPHER_CTX* c = context.get();
    int length = 0;
    // The tag is handed over as a copy, since OpenSSL's prototype takes it writable.
    uint8_t tag[kTagSize];
    std::memcpy(tag, in.tag, kTagSize);
    return c && EVP_DecryptInit_ex(c, EVP_aes_128_ccm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_AEAD_SET_IVLEN, int(in.nonceSize), nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_AEAD_SET_TAG, kTagSize, tag) == 1 &&
           EVP_DecryptInit_ex(c, nullptr, nullptr, in.key, in.nonce) == 1 &&
           EVP_DecryptUpdate(c, nullptr, &length, nullptr, int(in.size)) == 1 &&
           (in.aadSize == 0 ||
            EVP_DecryptUpdate(c, nullptr, &length, in.aad, int(in.aadSize)) == 1) &&
           EVP_DecryptUpdate(c, plain, &length, in.cipher, int(in.size)) == 1;
}

}  // namespace

bool AesCcmDecrypt(const AesCcmInput& in, uint8_t* plain) {
    const bool sane = in.key && in.nonce && in.tag && in.nonceSize >= 7 && in.nonceSize <= 13 &&
                      in.cipher && plain && in.size > 0 && in.size < INT_MAX &&
                      in.aadSize < INT_MAX;
    if (sane && Run(in, plain))
        return true;
    if (in.size)
        std::memset(plain, 0, in.size);
    return false;
}

}  // namespace quorrel
