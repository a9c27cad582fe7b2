// SPDX-License-Identifier: GPL-3.0-or-later
// The header of a scan report: marker, address field, RSSI and ADVLEN.
//
//   offset 0   '#'
//          1   '|'
//          2   address field, 17 characters, "10:AB:4D:FE:CD:6B" (bytes in reverse order)
//         19   '|'
//         20   RSSI as signed decimal text
//              '|' ADVLEN as decimal text, then a zero byte ending the header
//              ADVLEN bytes of advertising data
#pragma once

#include <cstdint>
#include <string>

#include "decode/working_copy.h"

namespace quorrel {

inline constexpr uint8_t kScanReportMarker = '#';

struct ScanReportFrame {
    std::string addressText;  // "6B:CD:FE:4D:AB:10", always 17 characters
    int32_t rssi = 0;
    bool hasAdvLen = false;  // false when the header holds fewer than three '|'
    int32_t advLen = 0;
    size_t advDataOffset = 0;  // first byte after the header's terminating zero
};

bool IsScanReport(const WorkingCopy& copy);

// Reads the header of a scan report. Nothing is validated beyond the marker: odd headers
// give odd values, never an error.
ScanReportFrame ReadScanReportFrame(const WorkingCopy& copy);

// The C library's atoi rule over a zero-terminated text: leading white space, an optional
// sign, then digits up to the first other character; no digits give 0. Values beyond
// 32 bits saturate, as strtol does.
int32_t ReadLeadingInt(const WorkingCopy& copy, size_t offset);

// "%02X:%02X:%02X:%02X:%02X:%02X" from bytes[5] down to bytes[0].
std::string AddressTextFromBytes(const uint8_t bytes[6]);

}  // namespace quorrel
