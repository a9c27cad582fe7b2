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

size_t StoredIdentityLength(std::string_view name) {
    size_t kept = std::min(name.size(), sizeof StoredReport::identity - 1);
    // A UTF-8 continuation byte (10xxxxxx) at the cut belongs to the character before it.
    while (kept < name.size() && kept > 0 && (uint8_t(name[kept]) & 0xC0) == 0x80)
        --kept;
    return kept;
}

std::string StoredIdentity(std::string_view name) {
    return std::string(name.substr(0, StoredIdentityLength(name)));
}

}  // namespace quorrel
