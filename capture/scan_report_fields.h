// SPDX-License-Identifier: GPL-3.0-or-later
// What a link-layer packet can carry of a scan report, and whether the packet alone is
// enough to give back the report's exact bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/advert_report.h"

namespace quorrel {

struct ScanReportFields {
    Advert advert;                 // address, RSSI and the advertising data as decoded
    bool rebuildsExactly = false;  // the report builder gives back exactly these bytes
};

// False for a report that is not a scan report or whose RSSI does not fit a packet's
// signed byte.
bool ReadScanReportFields(const uint8_t* data, size_t size, ScanReportFields& fields);

}  // namespace quorrel
