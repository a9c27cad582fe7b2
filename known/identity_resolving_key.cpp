// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/identity_resolving_key.h"

#include <openssl/evp.h>

#include <cctype>
#include <stdexcept>

namespace quorrel {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Separators are skipped wherever they stand, not only between pairs of digits.
std::optional<IdentityResolvingKey> FromHex(std::string_view text) {
    IdentityResolvingKey key{};
    size_t digits = 0;
    for (char c : text) {
        if (c == ':' || c == ' ' || c == '-')
            continue;
        const int value = HexValue(c);
        // The count is tested before the write: a 33rd digit would land in key[16], past the end.
        if (value < 0 || digits >= 32)
            return std::nullopt;
        // Each digit pushes the one before it into the high half: "A4" makes 0x0A, then 0xA4.
        key[digits / 2] = static_cast<uint8_t>(key[digits / 2] << 4 | value);
        ++digits;
    }
    if (digits != 32)
        return std::nullopt;
    return key;
}

// Base64 of 16 bytes: 22 characters and "==" (or without the padding).
std::optional<IdentityResolvingKey> FromBase64(std::string_view text) {
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    // 22 characters carry 132 bits: the key's 128 and 4 left over, which are dropped.
    if (text.size() != 22)
        return std::nullopt;
    // EVP_DecodeBlock writes three bytes for every four characters and counts the padding as zero
    // bytes, so 24 characters give 18 bytes, of which the first 16 are the key.
    unsigned char decoded[18] = {};
    std::string padded(text);
    padded += "==";
    if (EVP_DecodeBlock(decoded, reinterpret_cast<const unsigned char*>(padded.data()),
                        static_cast<int>(padded.size())) != 18)
        return std::nullopt;
    IdentityResolvingKey key{};
    std::copy(decoded, decoded + 16, key.begin());
    return key;
}

}  // namespace

// The mask keeps the top two bits: 0x70 gives 0x40 and passes, 0xC4 gives 0xC0 and does not.
bool IsResolvablePrivateAddress(const DeviceAddress& address) {
    return (address[0] & 0xC0) == 0x40;
}

// No text fits both forms, since 32 hex digits cannot fit in base64's 22 characters, so the order
// of the attempts does not change the answer.
std::optional<IdentityResolvingKey> ParseIdentityResolvingKey(std::string_view text) {
    if (auto key = FromHex(text))
        return key;
    return FromBase64(text);
}

struct AddressHasher::Cipher {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ~Cipher() { EVP_CIPHER_CTX_free(context); }
};

AddressHasher::AddressHasher(const IdentityResolvingKey& irk)
    : cipher_(std::make_unique<Cipher>()) {
    if (!cipher_->context ||
        EVP_EncryptInit_ex(cipher_->context, EVP_aes_128_ecb(), nullptr, irk.data(), nullptr) != 1)
        throw std::runtime_error("AES-128 is not available");
    // Hash passes exactly one whole block, so nothing is to be padded.
    EVP_CIPHER_CTX_set_padding(cipher_->context, 0);
}

// Defaulted here, where Cipher is complete, as unique_ptr needs to delete it. A hasher that was
// moved from has no cipher left and must not be asked for a hash.
AddressHasher::~AddressHasher() = default;
AddressHasher::AddressHasher(AddressHasher&&) noexcept = default;
AddressHasher& AddressHasher::operator=(AddressHasher&&) noexcept = default;

// Only the low 24 bits of `prand` enter the block, as its last three bytes: 0x708194 becomes 70 81
// 94 after thirteen zeros.
uint32_t AddressHasher::Hash(uint32_t prand) const {
    uint8_t block[16] = {};
    block[13] = static_cast<uint8_t>(prand >> 16);
    block[14] = static_cast<uint8_t>(prand >> 8);
    block[15] = static_cast<uint8_t>(prand);
    uint8_t out[16];
    // EVP_Cipher is the cipher itself, without EncryptUpdate's bookkeeping of partial blocks:
    // one whole block in, one out.
    EVP_Cipher(cipher_->context, out, block, sizeof block);
    return uint32_t{out[13]} << 16 | uint32_t{out[14]} << 8 | out[15];
}

bool AddressHasher::Resolves(const DeviceAddress& address) const {
    if (!IsResolvablePrivateAddress(address))
        return false;
    // For 70:81:94:0D:FB:AA, prand is 0x708194 and hash is 0x0DFBAA.
    const uint32_t prand = uint32_t{address[0]} << 16 | uint32_t{address[1]} << 8 | address[2];
    const uint32_t hash = uint32_t{address[3]} << 16 | uint32_t{address[4]} << 8 | address[5];
    return Hash(prand) == hash;
}

}  // namespace quorrel
