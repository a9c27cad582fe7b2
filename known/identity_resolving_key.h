// SPDX-License-Identifier: GPL-3.0-or-later
// Resolvable private addresses: phones and watches change their address every quarter of an
// hour, and only the holder of the device's identity resolving key (IRK) can tell that two
// such addresses belong to one device. The address is prand (24 bits, its top two bits 0b01)
// followed by hash = ah(IRK, prand), where ah is AES-128 of prand padded with zeros to 128 bits,
// cut to its low 24 bits. AES is OpenSSL's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorrel {

// Most significant byte first, as the key is written and shown by the tools that show it.
using IdentityResolvingKey = std::array<uint8_t, 16>;

// An advertiser address, most significant byte first (as written "70:81:94:0D:FB:AA").
using DeviceAddress = std::array<uint8_t, 6>;

// The address as one number, for a key in a map.
inline uint64_t AddressNumber(const DeviceAddress& address) {
    uint64_t number = 0;
    for (uint8_t byte : address)
        number = number << 8 | byte;
    return number;
}

// Whether `address` has the form of a resolvable private address (top bits 0b01). Only a
// random address can be one; a public address of that form does not resolve to any IRK.
bool IsResolvablePrivateAddress(const DeviceAddress& address);

// The key in 32 hex digits (most significant first, with or without separators ':' or ' ')
// or in base64 (24 characters, as Android and macOS export it). Nothing when `text` is
// neither; the caller names the line, never the text.
std::optional<IdentityResolvingKey> ParseIdentityResolvingKey(std::string_view text);

// One key ready to resolve addresses: the cipher is set up once, each resolution is one AES
// block.
class AddressHasher {
public:
    explicit AddressHasher(const IdentityResolvingKey& irk);
    ~AddressHasher();
    AddressHasher(AddressHasher&&) noexcept;
    AddressHasher& operator=(AddressHasher&&) noexcept;

    // ah(IRK, prand): the low 24 bits of the AES-128 encryption of prand.
    uint32_t Hash(uint32_t prand) const;

    // Whether `address` is a resolvable private address made with this key.
    bool Resolves(const DeviceAddress& address) const;

private:
    struct Cipher;
    std::unique_ptr<Cipher> cipher_;
};

}  // namespace quorrel
