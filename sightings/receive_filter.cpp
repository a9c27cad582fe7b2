// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/receive_filter.h"

#include <charconv>
#include <cstring>

namespace quorrel {

namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// Plain upper case: the hex digits and ':' of an address are all the filter needs; other
// bytes (UTF-8 sequences) stay as they are.
std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string_view FieldText(const char* field, size_t size) {
    return std::string_view(field, strnlen(field, size));
}

}  // namespace

bool FilterTexts::operator==(const FilterTexts& other) const {
    return enabled == other.enabled && rssi == other.rssi && mac == other.mac &&
           macNot == other.macNot && name == other.name && times == other.times &&
           beaconsOnly == other.beaconsOnly;
}

bool ReceiveFilter::operator==(const ReceiveFilter& other) const {
    return enabled == other.enabled && rssiFloor == other.rssiFloor &&
           countFloor == other.countFloor && macIncludes == other.macIncludes &&
           macExcludes == other.macExcludes && nameIncludes == other.nameIncludes &&
           beaconsOnly == other.beaconsOnly;
}

std::string_view TrimText(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<int32_t> ReadFilterNumber(std::string_view text) {
    text = TrimText(text);
    if (text.empty())
        return std::nullopt;
    // from_chars takes '-' but not '+'.
    bool plus = text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    if (plus && (text.empty() || text.front() == '-'))
        return std::nullopt;
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

ReceiveFilter ReadReceiveFilter(const FilterTexts& texts) {
    ReceiveFilter filter;
    filter.enabled = texts.enabled;
    filter.rssiFloor = ReadFilterNumber(texts.rssi).value_or(-1000);
    filter.countFloor = ReadFilterNumber(texts.times).value_or(0);
    filter.macIncludes = UpperCase(TrimText(texts.mac));
    filter.macExcludes = UpperCase(TrimText(texts.macNot));
    filter.nameIncludes = std::string(TrimText(texts.name));
    filter.beaconsOnly = texts.beaconsOnly;
    return filter;
}

bool PassesRecordFilter(const ReceiveFilter& filter, std::string_view address, int32_t rssi) {
    if (!filter.enabled)
        return true;
    if (rssi < filter.rssiFloor)
        return false;
    if (!filter.macIncludes.empty() && !Contains(address, filter.macIncludes))
        return false;
    if (!filter.macExcludes.empty() && Contains(address, filter.macExcludes))
        return false;
    return true;
}

bool PassesStatsFilter(const ReceiveFilter& filter, const SightingRecord& record) {
    if (!filter.enabled)
        return true;
    std::string_view mac = FieldText(record.mac, sizeof record.mac);
    if (!PassesRecordFilter(filter, mac, record.lastRssi))
        return false;
    if (record.count < filter.countFloor)
        return false;
    if (!filter.nameIncludes.empty() &&
        !Contains(FieldText(record.name, sizeof record.name), filter.nameIncludes)) {
        return false;
    }
    if (filter.beaconsOnly && record.isBeacon != 1)
        return false;
    return true;
}

}  // namespace quorrel
