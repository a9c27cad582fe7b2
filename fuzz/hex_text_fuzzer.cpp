// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to ParseHexText and HexTextToBytes, each writing into exactly the
// room its contract promises (text.size() / 2 bytes, on the heap so a write past it is
// caught), and compares ParseHexText's short-text path with a plain removal of every
// separator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "decode/hex_text.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Each separator removed over the whole text, left to right, before the next one.
std::string WithoutSeparators(std::string_view text) {
    std::string work(text);
    for (std::string_view separator : {"0X", "0x", ",", "\r\n", "\n", " ", ":"}) {
        std::string out;
        for (size_t i = 0; i < work.size();) {
            if (std::string_view(work).substr(i, separator.size()) == separator) {
                i += separator.size();
            } else {
                out += work[i++];
            }
        }
        work = out;
    }
    return work;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorrel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t room = size / 2;

    auto parsed = std::make_unique<uint8_t[]>(room);
    const int parsedCount = ParseHexText(text, parsed.get());
    Check(parsedCount >= 0 && static_cast<size_t>(parsedCount) <= room);

    auto converted = std::make_unique<uint8_t[]>(room);
    const int convertedCount = HexTextToBytes(text, converted.get());
    Check(convertedCount >= 0 && static_cast<size_t>(convertedCount) <= room);

    // Whichever path ParseHexText takes, it must equal the plain removal then conversion.
    const std::string plain = WithoutSeparators(text);
    auto expected = std::make_unique<uint8_t[]>(plain.size() / 2 + 1);
    const int expectedCount = HexTextToBytes(plain, expected.get());
    Check(parsedCount == expectedCount);
    Check(std::memcmp(parsed.get(), expected.get(), static_cast<size_t>(parsedCount)) == 0);
    return 0;
}
