// SPDX-License-Identifier: GPL-3.0-or-later
// Column captions, widths and cell texts of the two views, shared by the window, the
// command line and the export.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "sightings/record_log.h"
#include "sightings/regional_settings.h"
#include "sightings/sighting_record.h"

namespace quorrel {

struct ViewColumn {
    const char* caption;  // UTF-8
    int width;            // pixels at 96 dpi
};

inline constexpr std::array<ViewColumn, 9> kStatsColumns = {{
    {"序号", 40},
    {"MAC", 106},
    {"RSSI", 75},
    {"距离", 40},
    {"次数", 57},
    {"首次", 106},
    {"最近一次", 106},
    {"名称", 100},
    {"备注", 150},
}};

inline constexpr std::array<ViewColumn, 5> kRecordColumns = {{
    {"序号", 40},
    {"时间", 150},
    {"MAC", 120},
    {"RSSI", 75},
    {"距离", 100},
}};

// Column 0 is the row number (`rowNumber`, from 1); the others are the sub-items. The name
// is returned as the advertiser's bytes.
std::string StatsCellText(const SightingRecord& record, size_t rowNumber, size_t column,
                          const RegionalSettings& regional);
std::string RecordCellText(const RecordRow& row, size_t rowNumber, size_t column,
                           const RegionalSettings& regional);

}  // namespace quorrel
