// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/scan_report_fields.h"

#include <algorithm>
#include <cstring>

namespace quorrel {

namespace {

// The address text "6B:CD:FE:4D:AB:10" shows the bytes in the reverse of the order a packet
// carries them.
void AddressOnAirFromText(const std::string& text, std::array<uint8_t, 6>& onAir) {
    auto digit = [](char c) {
        return static_cast<uint8_t>(c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10);
    };
    for (size_t k = 0; k < 6; ++k)
        onAir[5 - k] = static_cast<uint8_t>(digit(text[k * 3]) * 16 + digit(text[k * 3 + 1]));
}

}  // namespace

bool ScanReportFieldsOf(const DecodedReport& decoded, const uint8_t* data, size_t size,
                        ScanReportFields& fields) {
    if (!decoded.IsScan())
        return false;
    const ScanReportFrame& frame = decoded.frame;
    if (frame.rssi < -128 || frame.rssi > 127)
        return false;
    AddressOnAirFromText(frame.addressText, fields.advert.addressOnAir);
    fields.advert.rssi = frame.rssi;
    // The decoded report holds the advertising data ADVLEN gives, cut at the end of the
    // report; the advert points at the same bytes of the report itself.
    const size_t advSize = decoded.AdvDataSize();
    fields.advert.data = data + std::min(frame.advDataOffset, size);
    fields.advert.size = advSize;

    fields.rebuildsExactly = false;
    if (size == kReportSize && frame.hasAdvLen && static_cast<size_t>(frame.advLen) == advSize) {
        uint8_t rebuilt[kReportSize];
        BuildAdvertReport(fields.advert, rebuilt);
        fields.rebuildsExactly = std::memcmp(rebuilt, data, size) == 0;
    }
    return true;
}

bool ReadScanReportFields(const uint8_t* data, size_t size, ScanReportFields& fields) {
    return ScanReportFieldsOf(DecodedReport(data, size), data, size, fields);
}

}  // namespace quorrel
