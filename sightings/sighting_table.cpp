// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/sighting_table.h"

#include <algorithm>
#include <cstring>

#include "decode/hex_text.h"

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
    // Lower case is no digit here (see PackedAddress); the table answers the rest.
    if (c >= 'a' && c <= 'f')
        return -1;
    const uint8_t value = HexDigitValue(c);
    return value < 16 ? value : -1;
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
    return RecordSighting(address, rssi, now, now * 1'000'000);
}

size_t SightingTable::RecordSighting(std::string_view address, int32_t rssi, int64_t now,
                                     int64_t heardUs) {
    oldestHeardUs_ = std::min(oldestHeardUs_, heardUs);
    if (std::optional<size_t> known = Find(address)) {
        SightingRecord& record = records_[*known];
        record.count += 1;
        record.lastSeen = now;
        record.lastRssi = rssi;
        if (rssi > record.maxRssi)
            record.maxRssi = rssi;
        if (rssi < record.minRssi)
            record.minRssi = rssi;
        heardUs_[*known] = heardUs;
        return *known;
    }
    SightingRecord& record = records_.emplace_back();
    heardUs_.push_back(heardUs);
    CopyText(record.mac, address);
    record.lastRssi = record.minRssi = record.maxRssi = rssi;
    record.count = 1;
    record.firstSeen = now;
    record.lastSeen = now;
    size_t index = records_.size() - 1;
    lastFound_ = static_cast<uint32_t>(index);
    IndexRecord(index);
    return index;
}

void SightingTable::IndexRecord(size_t index) {
    const SightingRecord& record = records_[index];
    const std::string_view key(record.mac, std::strlen(record.mac));
    if (uint64_t packed = PackedAddress(key); packed != kNotAnAddress)
        addressIndex_.insert_or_assign(packed, static_cast<uint32_t>(index));
    else
        index_.insert_or_assign(key, static_cast<uint32_t>(index));
}

size_t SightingTable::Restore(const SightingRecord& record) {
    size_t index = RecordSighting(record.mac, record.lastRssi, record.firstSeen);
    SightingRecord& stored = records_[index];
    // The key text stays as RecordSighting stored it, so that the index's view stays valid.
    char mac[sizeof stored.mac];
    std::memcpy(mac, stored.mac, sizeof mac);
    stored = record;
    std::memcpy(stored.mac, mac, sizeof mac);
    heardUs_[index] = record.lastSeen * 1'000'000;
    oldestHeardUs_ = std::min(oldestHeardUs_, heardUs_[index]);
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
    heardUs_.clear();
    oldestHeardUs_ = INT64_MAX;
    lastFound_ = 0;
}

size_t SightingTable::ForgetHeardBefore(int64_t beforeUs, std::vector<std::string>& forgotten) {
    if (oldestHeardUs_ >= beforeUs)
        return 0;
    // Records move down over the gaps in one pass; each one that moves is found again under
    // its new index. Keys that are not addresses are views into the records, so they are
    // dropped now and made again where their records land.
    index_.clear();
    size_t kept = 0;
    int64_t oldest = INT64_MAX;
    for (size_t i = 0; i < records_.size(); ++i) {
        const SightingRecord& record = records_[i];
        const std::string_view key(record.mac, std::strlen(record.mac));
        if (heardUs_[i] < beforeUs) {
            forgotten.emplace_back(key);
            if (uint64_t packed = PackedAddress(key); packed != kNotAnAddress)
                addressIndex_.erase(packed);
            continue;
        }
        oldest = std::min(oldest, heardUs_[i]);
        if (kept != i) {
            records_[kept] = record;
            heardUs_[kept] = heardUs_[i];
            IndexRecord(kept);
        } else if (PackedAddress(key) == kNotAnAddress) {
            IndexRecord(kept);
        }
        ++kept;
    }
    const size_t removed = records_.size() - kept;
    records_.resize(kept);
    heardUs_.resize(kept);
    // A deque frees its emptied blocks as it shrinks, but keeps its map of them; a table
    // that went from a million advertisers to a few hundred gives that back too.
    if (removed > kept) {
        records_.shrink_to_fit();
        heardUs_.shrink_to_fit();
    }
    oldestHeardUs_ = oldest;
    lastFound_ = 0;
    return removed;
}

}  // namespace quorrel
