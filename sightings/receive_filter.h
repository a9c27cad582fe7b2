// SPDX-License-Identifier: GPL-3.0-or-later
// The receive filter: its reading rules and the pass tests of both views.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sightings/sighting_record.h"

namespace quorrel {

// The filter page's controls as their texts stand (UTF-8).
struct FilterTexts {
    bool enabled = false;      // chkfilter
    std::string rssi = "-68";  // edtRSSI
    std::string mac;           // edtmac
    std::string macNot;        // edtMacNo
    std::string name;          // edtname
    std::string times;         // edttimes
    bool beaconsOnly = false;  // chkibeacon

    bool operator==(const FilterTexts& other) const;
    bool operator!=(const FilterTexts& other) const { return !(*this == other); }
};

struct ReceiveFilter {
    bool enabled = false;
    int32_t rssiFloor = -1000;
    int32_t countFloor = 0;
    std::string macIncludes;  // upper case
    std::string macExcludes;  // upper case
    std::string nameIncludes;
    bool beaconsOnly = false;

    bool operator==(const ReceiveFilter& other) const;
    bool operator!=(const ReceiveFilter& other) const { return !(*this == other); }
};

// Removes leading and trailing blanks and control characters (bytes up to 0x20).
std::string_view TrimText(std::string_view text);

// The number rule: the trimmed text as a whole, decimal with an optional sign, in 32 bits;
// nothing when it is empty or not such a number.
std::optional<int32_t> ReadFilterNumber(std::string_view text);

ReceiveFilter ReadReceiveFilter(const FilterTexts& texts);

// The statistics view's six tests; with the filter off every record passes.
bool PassesStatsFilter(const ReceiveFilter& filter, const SightingRecord& record);

// The record view's three tests (RSSI floor and the two address tests).
bool PassesRecordFilter(const ReceiveFilter& filter, std::string_view address, int32_t rssi);

}  // namespace quorrel
