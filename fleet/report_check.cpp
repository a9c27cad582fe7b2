// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/report_check.h"

#include "decode/hex_text.h"

namespace quorrel {

namespace {

// Decides whether a report from the network can be taken, returning the reason as text or an empty
// string. ReportProblem checks length and arrival time for any report; only one starting with '#'
// goes on to ScanHeaderProblem, which walks the text header. Bytes there are read through ByteAt,
// so a header cut short fails a comparison instead of reading past the end.
constexpr size_t kAddressFieldOffset = 2;
constexpr size_t kAddressFieldLength = 17;
// The address fills bytes 2 to 18 and a '|' stands at 19. From here on the fields vary in length
// and are found by reading on.
constexpr size_t kRssiOffset = 20;
// More digits than any value in range needs, so that the value read cannot overflow.
constexpr size_t kMostDigits = 5;

const char kNoScannerHeader[] = "its header is not a scanner's (\"#|address|RSSI|length\")";

// The byte at `at`, or -1 past the report's end.
int ByteAt(const uint8_t* data, size_t size, size_t at) {
    return at < size ? data[at] : -1;
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

// A decimal number at `at` (with a sign if `signed`), of 1 to kMostDigits digits; `at` is left
// on the byte after it.
bool ReadNumber(const uint8_t* data, size_t size, size_t& at, bool withSign, int& value) {
    bool negative = false;
    const int first = ByteAt(data, size, at);
    if (withSign && (first == '-' || first == '+')) {
        negative = first == '-';
        ++at;
    }
    size_t digits = 0;
    value = 0;
    // For "-67|30" the sign is already passed; value goes 6, then 67, and `at` stops on the '|'.
    // ByteAt's -1 is no digit, so the report's end stops the loop too.
    for (int c = ByteAt(data, size, at); IsDigit(c); c = ByteAt(data, size, ++at)) {
        if (++digits > kMostDigits)
            return false;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    return digits > 0;
}

bool IsAddressField(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < kAddressFieldLength; ++i) {
        const int c = ByteAt(data, size, kAddressFieldOffset + i);
        // Counting from 0, colons belong at 2, 5, 8, 11 and 14; the other twelve places are hex
        // digits.
        const bool colon = i % 3 == 2;
        if (colon ? c != ':' : (c < 0 || HexDigitValue(static_cast<char>(c)) > 15))
            return false;
    }
    return true;
}

std::string ScanHeaderProblem(const uint8_t* data, size_t size) {
    if (ByteAt(data, size, 1) != '|' || !IsAddressField(data, size) ||
        ByteAt(data, size, kRssiOffset - 1) != '|')
        return kNoScannerHeader;
    size_t at = kRssiOffset;
    int rssi = 0;
    if (!ReadNumber(data, size, at, true, rssi) || ByteAt(data, size, at) != '|')
        return "its RSSI is no number";
    ++at;
    int advLen = 0;
    // Greater than 0 refuses any further text after the length, yet lets both a zero byte and the
    // report's end (-1) through.
    if (!ReadNumber(data, size, at, false, advLen) || ByteAt(data, size, at) > 0)
        return "its advertising data length is no number";
    if (rssi < kLowestRssi || rssi > kHighestRssi)
        return "its RSSI " + std::to_string(rssi) + " is outside " + std::to_string(kLowestRssi) +
               " to " + std::to_string(kHighestRssi) + " dBm";
    if (advLen > kLongestAdvData)
        return "its advertising data length " + std::to_string(advLen) + " is beyond the " +
               std::to_string(kLongestAdvData) + " bytes an advert holds";
    return {};
}

}  // namespace

std::string ReportProblem(int64_t arrivalUs, const uint8_t* data, size_t size, int64_t nowUs) {
    if (size > kLongestReport)
        return "it is " + std::to_string(size) + " bytes long, more than any HID report";
    if (arrivalUs < kEarliestArrivalUs)
        return "its time is before 2010, when Bluetooth Low Energy began: the gateway's clock "
               "is not set";
    if (arrivalUs > nowUs + kMostAheadUs)
        return "its time is more than a day ahead of this console's clock";
    // The size test guards data[0] for an empty report, which passes like any other without a '#'.
    if (size > 0 && data[0] == '#')
        return ScanHeaderProblem(data, size);
    return {};
}

}  // namespace quorrel
