// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/scan_report_builder.h"

#include <algorithm>
#include <cstring>

#include "decode/working_copy.h"

namespace quorrel {

namespace {

static_assert(kReportSize == 64, "a report is 64 bytes");

// Writes `value` in decimal at `out` and returns the character count.
size_t PutDecimal(long value, char* out) {
    char digits[24];
    size_t count = 0;
    unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    size_t length = 0;
    if (value < 0)
        out[length++] = '-';
    while (count > 0)
        out[length++] = digits[--count];
    return length;
}

}  // namespace

bool BuildAdvertReport(const Advert& advert, uint8_t (&report)[64]) {
    static const char kHex[] = "0123456789ABCDEF";
    // "#|" + the address field + "|" + RSSI + "|" + ADVLEN. The field lists the bytes as the
    // packet carries them, least significant first; the address text shows them reversed.
    char header[64];
    size_t length = 0;
    header[length++] = '#';
    header[length++] = '|';
    for (size_t i = 0; i < 6; ++i) {
        if (i > 0)
            header[length++] = ':';
        header[length++] = kHex[advert.addressOnAir[i] >> 4];
        header[length++] = kHex[advert.addressOnAir[i] & 0xF];
    }
    header[length++] = '|';
    length += PutDecimal(advert.rssi, header + length);
    header[length++] = '|';
    length += PutDecimal(static_cast<long>(advert.size), header + length);

    std::memset(report, 0, kReportSize);
    std::memcpy(report, header, length);
    size_t room = kReportSize - length - 1;
    if (advert.size > 0)
        std::memcpy(report + length + 1, advert.data, std::min(room, advert.size));
    return advert.size <= room;
}

bool BuildAdvertReport(const Advert& advert, std::vector<uint8_t>& report) {
    uint8_t bytes[kReportSize];
    bool whole = BuildAdvertReport(advert, bytes);
    report.assign(bytes, bytes + kReportSize);
    return whole;
}

std::vector<uint8_t> BuildScanReport(const std::array<uint8_t, 6>& address, int rssi,
                                     const std::vector<uint8_t>& advData) {
    Advert advert;
    for (size_t k = 0; k < 6; ++k)
        advert.addressOnAir[k] = address[5 - k];
    advert.rssi = rssi;
    advert.data = advData.data();
    advert.size = advData.size();
    std::vector<uint8_t> report;
    BuildAdvertReport(advert, report);
    return report;
}

}  // namespace quorrel
