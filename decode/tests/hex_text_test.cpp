// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/hex_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorrel {
namespace {

TEST(HexDigitValue, DigitsInBothCasesAndEverythingElseIs16) {
    struct Case {
        char c;
        int value;
    } cases[] = {{'0', 0},
                 {'9', 9},
                 {'A', 10},
                 {'F', 15},
                 {'a', 10},
                 {'f', 15},
                 {'G', 16},
                 {'g', 16},
                 {' ', 16},
                 {':', 16},
                 {'/', 16},
                 {'@', 16},
                 {'`', 16},
                 {'\0', 16},
                 {static_cast<char>(0x80), 16},
                 {static_cast<char>(0xB0), 16},
                 {static_cast<char>(0xFF), 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(HexDigitValue(c.c), c.value) << "character " << int(uint8_t(c.c));
    }
}

// Runs a converter with exactly the room its contract promises (half the text, rounded
// down), so a converter that writes more shows up as a count beyond that room.
template <typename Converter>
std::vector<uint8_t> Convert(Converter convert, const std::string& text) {
    std::vector<uint8_t> out(text.size() / 2 + 8, 0xEE);
    int count = convert(text, out.data());
    EXPECT_GE(count, 0);
    EXPECT_LE(static_cast<size_t>(count), text.size() / 2) << text;
    for (size_t i = static_cast<size_t>(count); i < out.size(); ++i) {
        EXPECT_EQ(out[i], 0xEE) << "wrote past its count for " << text;
    }
    out.resize(static_cast<size_t>(count));
    return out;
}

TEST(HexTextToBytes, PairsBlanksAndNonDigits) {
    struct Case {
        std::string text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"", {}},
        {"7", {}},  // a lone final character is dropped
        {"0a1B", {0x0A, 0x1B}},
        {"0A B", {0x0A}},  // blank skipped, lone B dropped
        {"1 2", {0x20}},   // a blank in the second place counts as 16
        {"  12  34 ", {0x12, 0x34}},
        {"G5", {0x05}},  // 16*16 vanishes in the low 8 bits
        {"5G", {0x60}},  // 16 carries into the high digit
        {"GG", {0x10}},
        {"ABC", {0xAB}},
        {"10:AB", {0x10, 0x0A}},  // ":A" is 16*16+10; the lone B is dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(HexTextToBytes, c.text), c.bytes) << '"' << c.text << '"';
    }
}

TEST(ParseHexText, RemovesSeparatorsInTheirOrderThenConverts) {
    struct Case {
        std::string text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"0x1A,0x2B", {0x1A, 0x2B}},
        {"0X1a, 0X2b", {0x1A, 0x2B}},
        {"10:AB:4D:FE:CD:6B", {0x10, 0xAB, 0x4D, 0xFE, 0xCD, 0x6B}},
        {"10:ab:4d:fe:cd:6b", {0x10, 0xAB, 0x4D, 0xFE, 0xCD, 0x6B}},
        {"A0x1", {0xA1}},  // "0x" goes wherever it stands
        {"12\r\n34\n56", {0x12, 0x34, 0x56}},
        {"12\r34", {0x12, 0x03}},  // a lone CR is no separator: "\r3" is 16*16+3
        // "," is removed after "0x", so the "0x" it joins together stays: "0x1" -> 0x10.
        {"0,x1", {0x10}},
        {"1 0:A B", {0x10, 0xAB}},
        {"", {}},
        // Longer than any address field.
        {std::string(40, ' ') + "0x12:34" + std::string(30, ':') + "5", {0x12, 0x34}},
        {std::string(40, ':') + "12 34 5" + std::string(30, ' ') + "6", {0x12, 0x34, 0x56}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(ParseHexText, c.text), c.bytes) << '"' << c.text << '"';
    }
}

TEST(HexDumpText, ThreeCharactersPerByteAndNothingForNoBytes) {
    const uint8_t bytes[] = {0x00, 0x7F, 0xFF, 0xa5};
    EXPECT_EQ(HexDumpText(bytes, 3), "00 7F FF ");
    EXPECT_EQ(HexDumpText(bytes, 4), "00 7F FF A5 ");
    EXPECT_EQ(HexDumpText(bytes, 0), "");
    EXPECT_EQ(HexDumpText(bytes, -5), "");
}

TEST(ParseAddressText, MostSignificantByteFirstAndZeroForAnythingElse) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"6B:CD:FE:4D:AB:10", true, {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10}},
        {"a4:c1:38:12:34:56", true, {0xA4, 0xC1, 0x38, 0x12, 0x34, 0x56}},
        {"", false, {0, 0, 0, 0, 0, 0}},
        {"6B:CD:FE:4D:AB", false, {0, 0, 0, 0, 0, 0}},
        {"6B-CD-FE-4D-AB-10", false, {0, 0, 0, 0, 0, 0}},
        {"6B:CD:FE:4D:AB:1G", false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t address[6] = {1, 2, 3, 4, 5, 6};
        EXPECT_EQ(ParseAddressText(c.text, address), c.ok);
        EXPECT_EQ(std::vector<uint8_t>(address, address + 6), c.bytes);
    }
}

}  // namespace
}  // namespace quorrel
