// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/bluez_advertiser.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "decode/hex_text.h"
#include "decode/scan_report_builder.h"
#include "decode/working_copy.h"

namespace quorrel {

namespace {

// AD types as the Bluetooth SIG assigns them.
constexpr uint8_t kAdFlags = 0x01;
constexpr uint8_t kAdUuid16Complete = 0x03;
constexpr uint8_t kAdUuid32Complete = 0x05;
constexpr uint8_t kAdUuid128Complete = 0x07;
constexpr uint8_t kAdCompleteName = 0x09;
constexpr uint8_t kAdTxPower = 0x0A;
constexpr uint8_t kAdServiceData16 = 0x16;
constexpr uint8_t kAdServiceData32 = 0x20;
constexpr uint8_t kAdServiceData128 = 0x21;
constexpr uint8_t kAdManufacturerData = 0xFF;

// An AD structure's length byte counts the type and the data, so the data holds at most 254.
constexpr size_t kMostAdData = 254;

// 128-bit UUIDs built on the Bluetooth base UUID stand for 16- and 32-bit ones.
constexpr std::string_view kBaseUuidTail = "-0000-1000-8000-00805f9b34fb";

// Reads pairs of hex digits from `text`, skipping the dashes of a UUID text.
bool ReadHexBytes(std::string_view text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    int high = -1;
    for (char c : text) {
        if (c == '-')
            continue;
        const int value = HexDigitValue(c);
        if (value > 15)
            return false;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    return high < 0;
}

// A UUID in its shortest form, least significant byte first as AD structures carry it.
bool UuidBytes(const std::string& text, std::vector<uint8_t>& bytes) {
    if (text.size() != 36 || !ReadHexBytes(text, bytes) || bytes.size() != 16)
        return false;
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (std::string_view(lower).substr(8) == kBaseUuidTail) {
        size_t keep = bytes[0] == 0 && bytes[1] == 0 ? 2 : 4;
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(4 - keep));
        bytes.resize(keep);
    }
    std::reverse(bytes.begin(), bytes.end());
    return true;
}

std::vector<uint8_t> Structure(uint8_t type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> structure;
    size_t size = std::min(data.size(), kMostAdData);
    structure.push_back(static_cast<uint8_t>(size + 1));
    structure.push_back(type);
    structure.insert(structure.end(), data.begin(),
                     data.begin() + static_cast<std::ptrdiff_t>(size));
    return structure;
}

struct Typed {
    uint8_t type;
    std::vector<uint8_t> data;
};

void AddUuidLists(const std::vector<std::string>& uuids, std::vector<Typed>& out) {
    std::vector<uint8_t> lists[3];  // 16-, 32- and 128-bit
    std::vector<uint8_t> bytes;
    for (const std::string& uuid : uuids) {
        if (!UuidBytes(uuid, bytes))
            continue;
        std::vector<uint8_t>& list = lists[bytes.size() == 2 ? 0 : bytes.size() == 4 ? 1 : 2];
        list.insert(list.end(), bytes.begin(), bytes.end());
    }
    const uint8_t types[3] = {kAdUuid16Complete, kAdUuid32Complete, kAdUuid128Complete};
    for (int i = 0; i < 3; ++i) {
        if (!lists[i].empty())
            out.push_back({types[i], lists[i]});
    }
}

void AddServiceData(const std::map<std::string, std::vector<uint8_t>>& serviceData,
                    std::vector<Typed>& out) {
    std::vector<uint8_t> bytes;
    for (const auto& [uuid, data] : serviceData) {
        if (!UuidBytes(uuid, bytes))
            continue;
        uint8_t type = bytes.size() == 2   ? kAdServiceData16
                       : bytes.size() == 4 ? kAdServiceData32
                                           : kAdServiceData128;
        bytes.insert(bytes.end(), data.begin(), data.end());
        out.push_back({type, bytes});
    }
}

// What the decoded properties say, each as the AD type that carries it.
std::vector<Typed> RebuiltData(const BluezAdvertiser& advertiser) {
    std::vector<Typed> out;
    if (!advertiser.flags.empty())
        out.push_back({kAdFlags, advertiser.flags});
    AddUuidLists(advertiser.uuids, out);
    if (!advertiser.name.empty())
        out.push_back({kAdCompleteName, {advertiser.name.begin(), advertiser.name.end()}});
    if (advertiser.txPower)
        out.push_back(
            {kAdTxPower, {static_cast<uint8_t>(static_cast<int8_t>(*advertiser.txPower))}});
    AddServiceData(advertiser.serviceData, out);
    for (const auto& [company, data] : advertiser.manufacturerData) {
        std::vector<uint8_t> bytes{static_cast<uint8_t>(company & 0xFF),
                                   static_cast<uint8_t>(company >> 8)};
        bytes.insert(bytes.end(), data.begin(), data.end());
        out.push_back({kAdManufacturerData, std::move(bytes)});
    }
    return out;
}

// The room for advertising data in a report whose header carries `rssi` and `advLen`.
size_t RoomFor(int rssi, size_t advLen) {
    size_t header = 2 + 17 + 1 + std::to_string(rssi).size() + 1 + std::to_string(advLen).size();
    return header + 1 < kReportSize ? kReportSize - header - 1 : 0;
}

}  // namespace

std::vector<std::vector<uint8_t>> AdStructures(const BluezAdvertiser& advertiser) {
    std::vector<Typed> all;
    for (Typed& rebuilt : RebuiltData(advertiser)) {
        if (advertiser.advertisingData.count(rebuilt.type) == 0)
            all.push_back(std::move(rebuilt));
    }
    for (const auto& [type, data] : advertiser.advertisingData)
        all.push_back({type, data});
    std::stable_sort(all.begin(), all.end(),
                     [](const Typed& a, const Typed& b) { return a.type < b.type; });
    std::vector<std::vector<uint8_t>> structures;
    for (const Typed& typed : all)
        structures.push_back(Structure(typed.type, typed.data));
    return structures;
}

std::vector<std::vector<uint8_t>> ScanReportsFor(const BluezAdvertiser& advertiser) {
    std::vector<std::vector<uint8_t>> reports;
    if (!advertiser.rssi)
        return reports;
    int rssi = *advertiser.rssi;
    std::vector<uint8_t> packet;
    for (const std::vector<uint8_t>& structure : AdStructures(advertiser)) {
        size_t grown = packet.size() + structure.size();
        if (!packet.empty() && grown > RoomFor(rssi, grown)) {
            reports.push_back(BuildScanReport(advertiser.address, rssi, packet));
            packet.clear();
        }
        // A structure longer than a report's room goes alone and is cut, as a scanner
        // cuts what does not fit into its 64 bytes.
        packet.insert(packet.end(), structure.begin(), structure.end());
    }
    if (!packet.empty() || reports.empty())
        reports.push_back(BuildScanReport(advertiser.address, rssi, packet));
    return reports;
}

}  // namespace quorrel
