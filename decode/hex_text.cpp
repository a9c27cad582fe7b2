// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/hex_text.h"

#include <cstring>
#include <memory>

namespace quorrel {

bool HexPairToByte(char high, char low, uint8_t& out) {
    const uint8_t h = HexDigitValue(high), l = HexDigitValue(low);
    if (h > 15 || l > 15)
        return false;
    out = static_cast<uint8_t>(h << 4 | l);
    return true;
}

bool ParseAddressText(std::string_view text, uint8_t address[6]) {
    std::memset(address, 0, 6);
    if (text.size() != 17)
        return false;
    uint8_t bytes[6];
    for (size_t k = 0; k < 6; ++k) {
        if (!HexPairToByte(text[3 * k], text[3 * k + 1], bytes[k]) ||
            (k < 5 && text[3 * k + 2] != ':'))
            return false;
    }
    std::memcpy(address, bytes, 6);
    return true;
}

int HexTextToBytes(std::string_view text, uint8_t* out) {
    int written = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        if (pos + 1 >= text.size())
            break;  // a lone final character is dropped
        // The second character is taken as it is, even a blank. A non-digit counts as 16,
        // so it carries into the high digit; only the low 8 bits are kept.
        int value = HexDigitValue(text[pos]) * 16 + HexDigitValue(text[pos + 1]);
        out[written++] = static_cast<uint8_t>(value & 0xFF);
        pos += 2;
    }
    return written;
}

namespace {

// Removes every occurrence of `separator` from the first `length` bytes of `text`, left to
// right, without looking again at what the removal joins together. Returns the new length.
size_t RemoveAll(char* text, size_t length, std::string_view separator) {
    size_t out = 0;
    size_t in = 0;
    while (in < length) {
        if (text[in] == separator[0] && length - in >= separator.size() &&
            std::string_view(text + in, separator.size()) == separator) {
            in += separator.size();
        } else {
            text[out++] = text[in++];
        }
    }
    return out;
}

// Without 'x', 'X', ',', CR or LF in the text, only the one-character separators " " and
// ":" can occur, and removing one of them never forms another: one pass removes both.
bool OnlySingleCharacterSeparators(std::string_view text) {
    for (char c : text) {
        if (c == 'x' || c == 'X' || c == ',' || c == '\r' || c == '\n')
            return false;
    }
    return true;
}

}  // namespace

int ParseHexText(std::string_view text, uint8_t* out) {
    // Every scan report's address goes through here: short texts stay on the stack.
    char small[64];
    if (text.size() <= sizeof small && OnlySingleCharacterSeparators(text)) {
        size_t length = 0;
        for (char c : text) {
            if (c != ' ' && c != ':')
                small[length++] = c;
        }
        return HexTextToBytes(std::string_view(small, length), out);
    }
    std::unique_ptr<char[]> large;
    char* work = small;
    if (text.size() > sizeof small) {
        large = std::make_unique<char[]>(text.size());
        work = large.get();
    }
    if (!text.empty())
        std::memcpy(work, text.data(), text.size());
    size_t length = text.size();
    for (std::string_view separator : {"0X", "0x", ",", "\r\n", "\n", " ", ":"}) {
        length = RemoveAll(work, length, separator);
    }
    return HexTextToBytes(std::string_view(work, length), out);
}

std::string HexDumpText(const uint8_t* bytes, int count) {
    static const char kDigits[] = "0123456789ABCDEF";
    if (count <= 0)
        return {};
    std::string text(static_cast<size_t>(count) * 3, ' ');
    for (int i = 0; i < count; ++i) {
        text[i * 3] = kDigits[bytes[i] >> 4];
        text[i * 3 + 1] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace quorrel
