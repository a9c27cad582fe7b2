// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/value_text.h"

#include "dissect/utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace quorrel {

namespace {

// Turns one dissected field into text appended to the caller's string. AppendValueText picks a
// helper by the field's kind. Numeric kinds print the number held in the field, while text, byte,
// address, 128-bit UUID and URL kinds read the block again at the field's offset, so the block
// must still hold the bytes the field was made from.
const char kHexDigits[] = "0123456789abcdef";
const char kUpperHexDigits[] = "0123456789ABCDEF";
const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

void AppendDecimal(std::string& out, int64_t value) {
    char digits[24];
    // 24 characters hold the longest int64_t, 20 with its sign. to_chars writes no terminator, so
    // its end pointer sets the length.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// "0x" and `digits` upper-case hex digits of `value`.
void AppendHexNumber(std::string& out, uint64_t value, int digits) {
    out += "0x";
    // Four digits start at shift 12. Bits above the asked digits are dropped, so -1 in four digits
    // prints as 0xFFFF and not as sixteen F's.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kUpperHexDigits[(value >> shift) & 0x0F];
}

// Two digits per byte of the width, or of the length when the width is 0. The upper bound matters:
// 17 digits would make AppendHexNumber shift a 64-bit value by 64, which is undefined.
int HexDigitsOf(const Field& field) {
    return std::clamp(int(field.width ? field.width : field.length) * 2, 2, 16);
}

void AppendUnit(std::string& out, const Field& field) {
    if (field.unit) {
        out += ' ';
        out += field.unit;
    }
}

void AppendBytesHex(std::string& out, const uint8_t* bytes, size_t size) {
    for (size_t k = 0; k < size; ++k) {
        out += kHexDigits[bytes[k] >> 4];
        out += kHexDigits[bytes[k] & 0x0F];
    }
}

// A 128-bit UUID in its usual written form; `at(k)` gives its k-th byte most significant
// first.
template <typename ByteAt>
void AppendUuid128(std::string& out, ByteAt at) {
    for (int k = 0; k < 16; ++k) {
        // k counts bytes, not digits, so the groups come out as 8-4-4-4-12 hex digits.
        if (k == 4 || k == 6 || k == 8 || k == 10)
            out += '-';
        out += kHexDigits[at(k) >> 4];
        out += kHexDigits[at(k) & 0x0F];
    }
}

void AppendScaled(std::string& out, const Field& field) {
    char text[64];
    const int size = std::snprintf(text, sizeof text, "%.*f", int(field.decimals),
                                   double(field.number) * field.scale);
    // snprintf returns the length the full text would need, or a negative value on error. The
    // clamp turns an error into no text and cuts a long result to the 63 characters stored.
    out.append(text, size_t(std::clamp(size, 0, int(sizeof text) - 1)));
    AppendUnit(out, field);
}

void AppendAddress(std::string& out, const uint8_t* bytes) {
    // The address is stored least significant byte first, so it is written from index 5 down. Six
    // bytes are read whatever the field's length says.
    for (int k = 5; k >= 0; --k) {
        out += kUpperHexDigits[bytes[k] >> 4];
        out += kUpperHexDigits[bytes[k] & 0x0F];
        if (k)
            out += ':';
    }
}

// The Eddystone-URL scheme prefixes and the expansions of bytes 0x00 to 0x0D.
const char* const kUrlSchemes[] = {"http://www.", "https://www.", "http://", "https://"};
// The byte value is the index, so the order is fixed and the count must match the 14 tested in
// AppendEddystoneUrl.
const char* const kUrlExpansions[] = {".com/", ".org/", ".edu/", ".net/", ".info/",
                                      ".biz/", ".gov/", ".com",  ".org",  ".edu",
                                      ".net",  ".info", ".biz",  ".gov"};

void AppendEddystoneUrl(std::string& out, const uint8_t* bytes, size_t size) {
    if (size == 0)
        return;
    if (bytes[0] < 4)
        out += kUrlSchemes[bytes[0]];
    else
        out += kReplacement;
    for (size_t k = 1; k < size; ++k) {
        const uint8_t b = bytes[k];
        if (b < 14)
            out += kUrlExpansions[b];
        else if (b > 0x20 && b < 0x7F)
            out += char(b);
        else
            out += kReplacement;
    }
}

// The URI AD type starts with the code point of a scheme from the Bluetooth URI scheme
// list; 0x01 means the URI carries its own scheme.
const char* UriScheme(uint32_t codePoint) {
    switch (codePoint) {
        case 0x01:
            return "";
        case 0x16:
            return "http:";
        case 0x17:
            return "https:";
        default:
            // Null tells AppendUri to write the code point itself in brackets.
            return nullptr;
    }
}

void AppendUri(std::string& out, const uint8_t* bytes, size_t size) {
    const size_t length = Utf8SequenceLength(bytes, size);
    if (length == 0) {
        // Without a valid first character there is no scheme to take off, so the whole value is
        // shown as text.
        AppendUtf8(out, bytes, size);
        return;
    }
    const uint32_t codePoint = CodePoint(bytes, length);
    if (const char* scheme = UriScheme(codePoint)) {
        out += scheme;
    } else {
        // An unlisted scheme stays visible by number: 0x20 gives "[scheme 0x20]" before the rest
        // of the URI.
        out += "[scheme ";
        AppendHexNumber(out, codePoint, codePoint > 0xFF ? 4 : 2);
        out += "]";
    }
    AppendUtf8(out, bytes + length, size - length);
}

}  // namespace

void AppendValueText(std::string& out, const Field& field, const uint8_t* block) {
    const uint8_t* bytes = block + field.offset;
    switch (field.kind) {
        case ValueKind::kNone:
            if (field.text)
                out += field.text;
            break;
        case ValueKind::kUnsigned:
        case ValueKind::kSigned:
            AppendDecimal(out, field.number);
            AppendUnit(out, field);
            break;
        case ValueKind::kHex:
            AppendHexNumber(out, uint64_t(field.number), HexDigitsOf(field));
            break;
        case ValueKind::kBool:
            out += field.number ? "true" : "false";
            break;
        case ValueKind::kNamed:
            // The number follows even when the value has no name: 0x2A in a one-byte field gives
            // "Unknown (0x2A)".
            out += field.text ? field.text : "Unknown";
            out += " (";
            AppendHexNumber(out, uint64_t(field.number), HexDigitsOf(field));
            out += ')';
            break;
        case ValueKind::kScaled:
            AppendScaled(out, field);
            break;
        case ValueKind::kText: {
            // Names are often padded with zero bytes to a fixed size; the padding is no
            // part of the name.
            size_t size = field.length;
            // Only zeros at the end are dropped; one inside the text is kept. A field of nothing
            // but zeros adds no text.
            while (size > 0 && bytes[size - 1] == 0)
                --size;
            AppendUtf8(out, bytes, size);
            break;
        }
        case ValueKind::kBytes:
            AppendBytesHex(out, bytes, field.length);
            break;
        case ValueKind::kUuid16:
        case ValueKind::kUuid32:
            // A known UUID reads as its name with the number in parentheses, an unknown one as the
            // bare number. The closing parenthesis needs the same test.
            if (field.text) {
                out += field.text;
                out += " (";
            }
            AppendHexNumber(out, uint64_t(field.number), field.kind == ValueKind::kUuid16 ? 4 : 8);
            if (field.text)
                out += ')';
            break;
        case ValueKind::kUuid128:
        case ValueKind::kUuid128Msb:
            if (field.text) {
                out += field.text;
                out += " (";
            }
            // AppendUuid128 wants the most significant byte first. kUuid128 is stored the other
            // way round, so its index is mirrored: k = 0 reads bytes[15].
            if (field.kind == ValueKind::kUuid128)
                AppendUuid128(out, [bytes](int k) { return bytes[15 - k]; });
            else
                AppendUuid128(out, [bytes](int k) { return bytes[k]; });
            if (field.text)
                out += ')';
            break;
        case ValueKind::kAddress:
            AppendAddress(out, bytes);
            break;
        case ValueKind::kEddystoneUrl:
            AppendEddystoneUrl(out, bytes, field.length);
            break;
        case ValueKind::kUri:
            AppendUri(out, bytes, field.length);
            break;
    }
}

std::string ValueText(const Field& field, const uint8_t* block) {
    std::string text;
    AppendValueText(text, field, block);
    return text;
}

}  // namespace quorrel
