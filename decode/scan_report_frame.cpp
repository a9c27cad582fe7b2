// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/scan_report_frame.h"

#include <climits>
#include <cstring>

#include "decode/hex_text.h"

namespace quorrel {

namespace {

constexpr size_t kAddressFieldOffset = 2;
constexpr size_t kAddressFieldLength = 17;
constexpr size_t kRssiOffset = 20;
constexpr uint8_t kSeparator = '|';

bool IsCSpace(uint8_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Finds `c` in the header text from `from` on (the text ends at its zero byte).
size_t FindInHeader(const WorkingCopy& copy, size_t headerLength, size_t from, uint8_t c) {
    // The header lies inside the copy: TextLength stops at its end.
    if (from >= headerLength)
        return SIZE_MAX;
    const void* found = std::memchr(copy.data() + from, c, headerLength - from);
    return found ? size_t(static_cast<const uint8_t*>(found) - copy.data()) : SIZE_MAX;
}

bool IsHexDigit(char c) {
    return HexDigitValue(c) < 16;
}

// The field as scanners send it, "10:AB:4D:FE:CD:6B", read without the general separator
// removal; it gives the same bytes, at a fraction of the cost on every report.
bool ReadCanonicalAddressField(const char (&field)[kAddressFieldLength + 1], uint8_t* address) {
    for (size_t i = 0; i < kAddressFieldLength; ++i) {
        bool colon = i % 3 == 2;
        if (colon ? field[i] != ':' : !IsHexDigit(field[i]))
            return false;
    }
    for (size_t k = 0; k < 6; ++k) {
        address[k] = static_cast<uint8_t>(HexDigitValue(field[k * 3]) * 16 +
                                          HexDigitValue(field[k * 3 + 1]));
    }
    return true;
}

}  // namespace

bool IsScanReport(const WorkingCopy& copy) {
    return copy.At(0) == kScanReportMarker;
}

int32_t ReadLeadingInt(const WorkingCopy& copy, size_t offset) {
    size_t pos = offset;
    while (IsCSpace(copy.At(pos)))
        ++pos;
    bool negative = false;
    if (copy.At(pos) == '+' || copy.At(pos) == '-') {
        negative = copy.At(pos) == '-';
        ++pos;
    }
    int64_t value = 0;
    for (uint8_t c = copy.At(pos); c >= '0' && c <= '9'; c = copy.At(++pos)) {
        if (value <= int64_t{INT32_MAX} + 1)
            value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string AddressTextFromBytes(const uint8_t bytes[6]) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(17, ':');
    for (int i = 0; i < 6; ++i) {
        uint8_t b = bytes[5 - i];
        text[i * 3] = kDigits[b >> 4];
        text[i * 3 + 1] = kDigits[b & 0x0F];
    }
    return text;
}

ScanReportFrame ReadScanReportFrame(const WorkingCopy& copy) {
    ScanReportFrame frame;
    frame.rssi = ReadLeadingInt(copy, kRssiOffset);

    // The address field is a text of at most 17 characters: it ends early at a zero byte.
    char field[kAddressFieldLength + 1] = {};
    std::memcpy(field, copy.data() + kAddressFieldOffset, kAddressFieldLength);
    uint8_t address[16] = {};
    if (!ReadCanonicalAddressField(field, address)) {
        ParseHexText(std::string_view(field, std::strlen(field)), address);
    }
    frame.addressText = AddressTextFromBytes(address);

    size_t headerLength = copy.TextLength(0);
    frame.advDataOffset = headerLength + 1;

    size_t bar = SIZE_MAX;
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        bar = FindInHeader(copy, headerLength, from, kSeparator);
        if (bar == SIZE_MAX)
            return frame;
        from = bar + 1;
    }
    frame.hasAdvLen = true;
    frame.advLen = ReadLeadingInt(copy, bar + 1);
    return frame;
}

}  // namespace quorrel
