// SPDX-License-Identifier: GPL-3.0-or-later
// What BlueZ knows of one advertiser, in plain data, and the scan reports a scanner would
// have sent for what it heard.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorrel {

// The advertising properties of one BlueZ device object. BlueZ keeps the latest value of
// each, merged from the adverts and scan responses it heard.
struct BluezAdvertiser {
    std::array<uint8_t, 6> address{};  // in the order the address text shows it
    std::optional<int> rssi;           // absent while no advert has been heard
    std::optional<int> txPower;
    std::vector<uint8_t> flags;
    std::string name;
    std::vector<std::string> uuids;                             // 128-bit UUID texts
    std::map<uint16_t, std::vector<uint8_t>> manufacturerData;  // by company ID
    std::map<std::string, std::vector<uint8_t>> serviceData;    // by 128-bit UUID text
    std::map<uint8_t, std::vector<uint8_t>> advertisingData;    // raw, by AD type
};

// The AD structures (length, type, data) that carry what BlueZ knows, ordered by AD type.
// A type present in the raw advertising data is taken from there as it was sent; the
// others are rebuilt from the decoded properties.
std::vector<std::vector<uint8_t>> AdStructures(const BluezAdvertiser& advertiser);

// The 64-byte scan reports a scanner would have sent: whole AD structures packed in order
// into as few reports as their room allows, one report with no data when there is none.
// Empty when no RSSI is known.
std::vector<std::vector<uint8_t>> ScanReportsFor(const BluezAdvertiser& advertiser);

}  // namespace quorrel
