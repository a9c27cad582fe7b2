// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/view_texts.h"

#include <cstring>

#include "sightings/distance_text.h"
#include "sightings/time_text.h"

namespace quorrel {

namespace {

// Turns one record or log row and a column index into the text of one cell. The switches follow
// the order of the caption arrays, so a column moved there must move here too, and an index past
// the last column gives an empty string. Character fields are read up to the first zero byte or
// the field's full size, so a field without a terminator does not run into its neighbour.
std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// Latest first, then the range: last -60, lowest -71 and highest -52 give "-60 [-71~-52]".
std::string RssiRangeText(const SightingRecord& r) {
    return std::to_string(r.lastRssi) + " [" + std::to_string(r.minRssi) + "~" +
           std::to_string(r.maxRssi) + "]";
}

}  // namespace

std::string StatsCellText(const SightingRecord& record, size_t rowNumber, size_t column,
                          const RegionalSettings& regional) {
    switch (column) {
        case 0:
            return std::to_string(rowNumber);
        case 1:
            return FieldText(record.mac, sizeof record.mac);
        case 2:
            return RssiRangeText(record);
        case 3:
            return DistanceText(RssiToDistance(record.lastRssi), regional.decimalSeparator);
        case 4:
            return std::to_string(record.count);
        case 5:
            return TimeText(record.firstSeen);
        case 6:
            return TimeText(record.lastSeen);
        case 7:
            return FieldText(record.name, sizeof record.name);
        case 8:
            return FieldText(record.remark, sizeof record.remark);
        default:
            return {};
    }
}

std::string RecordCellText(const RecordRow& row, size_t rowNumber, size_t column,
                           const RegionalSettings& regional) {
    switch (column) {
        case 0:
            return std::to_string(rowNumber);
        case 1:
            // The log row's time is in milliseconds, unlike the whole seconds TimeText takes
            // above.
            return NowTextMs(row.timeMs, regional);
        case 2:
            return RecordAddressText(row);
        case 3:
            return std::to_string(row.rssi);
        case 4:
            return DistanceText(RssiToDistance(row.rssi), regional.decimalSeparator);
        default:
            return {};
    }
}

}  // namespace quorrel
