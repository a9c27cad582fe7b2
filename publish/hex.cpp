// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/hex.h"

namespace quorrel {

// Writes two digits per byte, high half first, so 0x0A gives "0a"; the unsigned cast keeps bytes
// from 0x80 up from giving a negative index.
std::string LowerHex(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace quorrel
