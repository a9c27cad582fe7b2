// SPDX-License-Identifier: GPL-3.0-or-later
// Report lengths from a HID report descriptor, counted as Windows counts them in HIDP_CAPS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/hid_backend.h"

namespace quorrel {

struct ReportLengths {
    HidCaps caps;
    // Whether the descriptor declares report IDs; without them the kernel passes reports
    // without the ID byte that Windows puts in front.
    bool usesReportIds = false;
};

// Each length is the largest report of its kind in bytes plus the report ID byte, or 0 when
// the descriptor has no item of that kind.
ReportLengths ParseReportDescriptor(const uint8_t* descriptor, size_t length);
ReportLengths ParseReportDescriptor(const std::vector<uint8_t>& descriptor);

}  // namespace quorrel
