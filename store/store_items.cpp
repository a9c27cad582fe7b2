// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/store_items.h"

#include <algorithm>
#include <cstring>

namespace quorrel {

StoredReport MakeStoredReport(const SightingRecord& record, int64_t timeUs, uint32_t sourceId,
                              const uint8_t* advData, size_t advSize) {
    StoredReport report;
    report.timeUs = timeUs;
    report.sourceId = sourceId;
    report.rssi = record.lastRssi;
    std::memcpy(report.address, record.mac, sizeof report.address);
    std::memcpy(report.name, record.name, sizeof report.name);
    std::memcpy(report.remark, record.remark, sizeof report.remark);
    report.isBeacon = record.isBeacon;
    report.advSize = static_cast<uint8_t>(std::min(advSize, sizeof report.advData));
    if (report.advSize > 0)
        std::memcpy(report.advData, advData, report.advSize);
    return report;
}

}  // namespace quorrel
