// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/scan_report_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "decode/working_copy.h"

namespace quorrel {

std::vector<uint8_t> BuildScanReport(const std::array<uint8_t, 6>& address, int rssi,
                                     const std::vector<uint8_t>& advData) {
    // The address field carries the bytes in the reverse of the address text's order.
    char header[64];
    int length = std::snprintf(header, sizeof header, "#|%02X:%02X:%02X:%02X:%02X:%02X|%d|%zu",
                               address[5], address[4], address[3], address[2], address[1],
                               address[0], rssi, advData.size());
    std::vector<uint8_t> report(kReportSize, 0);
    size_t headerLength = std::min<size_t>(static_cast<size_t>(length), kReportSize - 1);
    std::memcpy(report.data(), header, headerLength);
    size_t room = kReportSize - headerLength - 1;
    // Empty advertising data has no buffer to copy from.
    if (!advData.empty()) {
        std::memcpy(report.data() + headerLength + 1, advData.data(),
                    std::min(room, advData.size()));
    }
    return report;
}

}  // namespace quorrel
