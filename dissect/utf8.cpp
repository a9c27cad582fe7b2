// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/utf8.h"

namespace quorrel {

namespace {

// Checks, decodes and copies UTF-8 from input that may hold any bytes. AppendUtf8 walks the input
// with Utf8SequenceLength, giving it only the bytes still left, and CodePoint decodes a sequence
// that has already passed that check.
const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

size_t Utf8SequenceLength(const uint8_t* bytes, size_t size) {
    const uint8_t lead = bytes[0];
    if (lead < 0x80)
        return 1;
    size_t length;
    uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first, so a sequence cut off by the end of the input is refused before
    // bytes[1] is read.
    if (size < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (size_t k = 2; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

uint32_t CodePoint(const uint8_t* bytes, size_t length) {
    static const uint8_t kLeadMasks[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // E2 82 AC: 0xE2 & 0x0F is 2, the next byte makes it 0x82, the last 0x20AC.
    uint32_t value = bytes[0] & kLeadMasks[length];
    for (size_t k = 1; k < length; ++k)
        value = (value << 6) | (bytes[k] & 0x3F);
    return value;
}

void AppendUtf8(std::string& out, const uint8_t* bytes, size_t size) {
    size_t k = 0;
    while (k < size) {
        const size_t length = Utf8SequenceLength(bytes + k, size - k);
        if (length == 0) {
            out += kReplacement;
            // Skipping one byte keeps a valid sequence right behind it: C3 41 gives U+FFFD, then
            // A.
            ++k;
        } else {
            out.append(reinterpret_cast<const char*>(bytes + k), length);
            k += length;
        }
    }
}

}  // namespace quorrel
