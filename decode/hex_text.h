// SPDX-License-Identifier: GPL-3.0-or-later
// Hex helpers shared by the report frame, the advertising data parser and the reply decoder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorrel {

// The value of each character as a hex digit, 0 to 15, or 16 for a character that is none.
inline constexpr std::array<uint8_t, 256> kHexDigitValues = [] {
    std::array<uint8_t, 256> values{};
    for (uint8_t& value : values)
        value = 16;
    for (int c = '0'; c <= '9'; ++c)
        values[size_t(c)] = uint8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        values[size_t(c)] = values[size_t(c - 'A' + 'a')] = uint8_t(c - 'A' + 10);
    return values;
}();

// The value of one hex digit, 0 to 15, or 16 for any other character. A table and inline:
// every report's address is read through it, a dozen digits at a time.
inline uint8_t HexDigitValue(char c) {
    return kHexDigitValues[static_cast<uint8_t>(c)];
}

// Two hex digits (either case) as one byte; false, `out` untouched, for anything else.
bool HexPairToByte(char high, char low, uint8_t& out);

// "6B:CD:FE:4D:AB:10" (either case) into its bytes, most significant first. False, the bytes
// zero, for any other text.
bool ParseAddressText(std::string_view text, uint8_t address[6]);
inline bool ParseAddressText(std::string_view text, std::array<uint8_t, 6>& address) {
    return ParseAddressText(text, address.data());
}

// Converts pairs of hex digits into bytes and returns how many it wrote. Blanks are skipped
// only where a pair would begin; a lone final character is dropped. `out` must have room
// for text.size() / 2 bytes.
int HexTextToBytes(std::string_view text, uint8_t* out);

// Removes the separators "0X", "0x", ",", "\r\n", "\n", " " and ":" (each over the whole
// text, in that order), then converts the rest with HexTextToBytes. Same room rule.
int ParseHexText(std::string_view text, uint8_t* out);

// Each byte as "%02X " (upper case, one blank after each). A count of 0 or less gives "".
std::string HexDumpText(const uint8_t* bytes, int count);

}  // namespace quorrel
