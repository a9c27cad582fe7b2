#include "decode/hex_text.h"

namespace quorrel {

uint8_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    return 16;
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

// Removes every occurrence of `separator`, left to right, without looking again at what
// the removal joins together.
void RemoveAll(std::string& text, std::string_view separator) {
    size_t found = text.find(separator);
    if (found == std::string::npos)
        return;
    size_t out = found;
    size_t in = found;
    while (in < text.size()) {
        if (text.compare(in, separator.size(), separator) == 0) {
            in += separator.size();
        } else {
            text[out++] = text[in++];
        }
    }
    text.resize(out);
}

}  // namespace

int ParseHexText(std::string_view text, uint8_t* out) {
    std::string rest(text);
    for (std::string_view separator : {"0X", "0x", ",", "\r\n", "\n", " ", ":"}) {
        RemoveAll(rest, separator);
    }
    return HexTextToBytes(rest, out);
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
