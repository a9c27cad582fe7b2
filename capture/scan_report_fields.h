// SPDX-License-Identifier: GPL-3.0-or-later
// What a link-layer packet can carry of a scan report, and whether the packet alone is
// enough to give back the report's exact bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decode/decoded_report.h"
#include "decode/scan_report_builder.h"

namespace quorrel {

struct ScanReportFields {
    Advert advert;                 // address, RSSI and the advertising data as decoded
    bool rebuildsExactly = false;  // the report builder gives back exactly these bytes
};

// The fields of `decoded`, the decoding of the `size` bytes at `data`; the advert's data
// points into `data`. False for a report that is not a scan report or whose RSSI does not
// fit a packet's signed byte.
bool ScanReportFieldsOf(const DecodedReport& decoded, const uint8_t* data, size_t size,
                        ScanReportFields& fields);

// The same for bytes not decoded yet.
bool ReadScanReportFields(const uint8_t* data, size_t size, ScanReportFields& fields);

}  // namespace quorrel
