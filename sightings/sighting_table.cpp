// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/sighting_table.h"

#include <algorithm>
#include <cstring>

namespace quorrel {

namespace {

// Copies `text` into a fixed field, cut so that the terminator always fits.
template <size_t N>
void CopyText(char (&field)[N], std::string_view text) {
    size_t kept = std::min(text.size(), N - 1);
    if (kept > 0)
        std::memcpy(field, text.data(), kept);  // an empty view may hold no pointer
    std::memset(field + kept, 0, N - kept);
}

// The key as the record stores it: a longer text is cut to the field, so that lookups and
// the stored key always agree.
template <size_t N>
std::string_view AsStored(std::string_view text, const char (&)[N]) {
    text = text.substr(0, std::min(text.size(), N - 1));
    return text.substr(0, std::min(text.size(), text.find('\0')));
}

constexpr uint64_t kNotAnAddress = ~uint64_t{0};

int UpperHexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 48 bits of "XX:XX:XX:XX:XX:XX" in upper-case hex, or kNotAnAddress for any other text
// (lower case included: the lookup is case-sensitive, so "6b:..." is another key).
uint64_t PackedAddress(std::string_view key) {
    if (key.size() != 17)
        return kNotAnAddress;
    uint64_t packed = 0;
    for (size_t i = 0; i < 17; i += 3) {
        int high = UpperHexValue(key[i]);
        int low = UpperHexValue(key[i + 1]);
        if (high < 0 || low < 0 || (i + 2 < 17 && key[i + 2] != ':'))
            return kNotAnAddress;
        packed = packed << 8 | uint64_t(high << 4 | low);
    }
    return packed;
}

}  // namespace

std::optional<size_t> SightingTable::Find(std::string_view address) const {
    const std::string_view key = AsStored(address, SightingRecord{}.mac);
    // One report looks its address up several times (sighting, name, remark): the record
    // found last is tried before the hash.
    if (lastFound_ < records_.size() && key == std::string_view(records_[lastFound_].mac))
        return lastFound_;
    uint32_t index = 0;
    if (uint64_t packed = PackedAddress(key); packed != kNotAnAddress) {
        auto found = addressIndex_.find(packed);
        if (found == addressIndex_.end())
            return std::nullopt;
        index = found->second;
    } else {
        auto found = index_.find(key);
        if (found == index_.end())
            return std::nullopt;
        index = found->second;
    }
    lastFound_ = index;
    return index;
}

size_t SightingTable::RecordSighting(std::string_view address, int32_t rssi, int64_t now) {
    if (std::optional<size_t> known = Find(address)) {
        SightingRecord& record = records_[*known];
        record.count += 1;
        record.lastSeen = now;
        record.lastRssi = rssi;
        if (rssi > record.maxRssi)
            record.maxRssi = rssi;
        if (rssi < record.minRssi)
            record.minRssi = rssi;
        return *known;
    }
    SightingRecord& record = records_.emplace_back();
    CopyText(record.mac, address);
    record.lastRssi = record.minRssi = record.maxRssi = rssi;
    record.count = 1;
    record.firstSeen = now;
    record.lastSeen = now;
    size_t index = records_.size() - 1;
    lastFound_ = static_cast<uint32_t>(index);
    const std::string_view key(record.mac, std::strlen(record.mac));
    if (uint64_t packed = PackedAddress(key); packed != kNotAnAddress)
        addressIndex_.emplace(packed, static_cast<uint32_t>(index));
    else
        index_.emplace(key, static_cast<uint32_t>(index));
    return index;
}

size_t SightingTable::Restore(const SightingRecord& record) {
    size_t index = RecordSighting(record.mac, record.lastRssi, record.firstSeen);
    SightingRecord& stored = records_[index];
    // The key text stays as RecordSighting stored it, so that the index's view stays valid.
    char mac[sizeof stored.mac];
    std::memcpy(mac, stored.mac, sizeof mac);
    stored = record;
    std::memcpy(stored.mac, mac, sizeof mac);
    return index;
}

std::optional<size_t> SightingTable::SetSightingName(std::string_view address,
                                                     std::string_view name) {
    std::optional<size_t> known = Find(address);
    if (known)
        CopyText(records_[*known].name, name.substr(0, name.find('\0')));
    return known;
}

std::optional<size_t> SightingTable::SetSightingRemark(std::string_view address,
                                                       std::string_view remark) {
    std::optional<size_t> known = Find(address);
    if (known) {
        CopyText(records_[*known].remark, remark.substr(0, remark.find('\0')));
        records_[*known].isBeacon = 1;
    }
    return known;
}

void SightingTable::Clear() {
    addressIndex_.clear();
    index_.clear();  // its keys point into the records
    records_.clear();
    lastFound_ = 0;
}

}  // namespace quorrel
