// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/models/view_row_source.h"

#include <cstring>

#include "app/qt_text.h"
#include "sightings/distance_text.h"

namespace quorrel {

namespace {

QString FieldText(const char* field, size_t size) {
    return FromBytes(std::string_view(field, strnlen(field, size)));
}

SortValue TextValue(const QString& text) {
    return {0, ToBytes(text.toCaseFolded())};
}

SortValue NumberValue(int64_t number) {
    return {number, {}};
}

// Distances are shown with two decimals; they sort as the hundredths shown.
SortValue DistanceValue(int32_t rssi) {
    return NumberValue(static_cast<int64_t>(RssiToDistance(rssi) * 100.0 + 0.5));
}

// Address bytes in their text's order read as one number sort as the text does.
int64_t AddressNumber(const uint8_t (&address)[6]) {
    int64_t number = 0;
    for (uint8_t byte : address)
        number = (number << 8) | byte;
    return number;
}

bool ContainsText(const char* field, size_t size, const QString& text) {
    return FieldText(field, size).contains(text, Qt::CaseInsensitive);
}

}  // namespace

uint32_t StatsRowSource::IdAt(int sourceRow) const {
    return static_cast<uint32_t>(session_.statsRows().RecordAt(static_cast<size_t>(sourceRow)));
}

int StatsRowSource::SourceRowOf(uint32_t id) const {
    if (id >= session_.table().size())
        return -1;
    const auto row = session_.statsRows().RowOfRecord(id);
    return row ? static_cast<int>(*row) : -1;
}

// Column 0 is the designed order itself: every row sorts equal and keeps it.
SortValue StatsRowSource::ValueOf(uint32_t id, int column) const {
    if (id >= session_.table().size())
        return {};
    const SightingRecord& record = session_.table()[id];
    switch (column) {
        case 1:
            return TextValue(FieldText(record.mac, sizeof record.mac));
        case 2:
            return NumberValue(record.lastRssi);
        case 3:
            return DistanceValue(record.lastRssi);
        case 4:
            return NumberValue(record.count);
        case 5:
            return NumberValue(record.firstSeen);
        case 6:
            return NumberValue(record.lastSeen);
        case 7:
            return TextValue(FieldText(record.name, sizeof record.name));
        case 8:
            return TextValue(FieldText(record.remark, sizeof record.remark));
        default:
            return {};
    }
}

bool StatsRowSource::Matches(uint32_t id, const QString& text) const {
    if (id >= session_.table().size())
        return false;
    const SightingRecord& record = session_.table()[id];
    return ContainsText(record.mac, sizeof record.mac, text) ||
           ContainsText(record.name, sizeof record.name, text) ||
           ContainsText(record.remark, sizeof record.remark, text);
}

int RecordRowSource::SourceRowOf(uint32_t id) const {
    return static_cast<int>(id) < view_.rowCount() ? static_cast<int>(id) : -1;
}

SortValue RecordRowSource::ValueOf(uint32_t id, int column) const {
    if (id >= session_.records().size())
        return {};
    const RecordRow& row = session_.records()[id];
    switch (column) {
        case 1:
            return NumberValue(row.timeMs);
        case 2:
            return NumberValue(AddressNumber(row.address));
        case 3:
            return NumberValue(row.rssi);
        case 4:
            return DistanceValue(row.rssi);
        default:
            return {};
    }
}

// A report row names only its address; the name and the remark are its advertiser's.
bool RecordRowSource::Matches(uint32_t id, const QString& text) const {
    if (id >= session_.records().size())
        return false;
    const std::string address = RecordAddressText(session_.records()[id]);
    if (FromBytes(address).contains(text, Qt::CaseInsensitive))
        return true;
    const auto record = session_.table().Find(address);
    if (!record)
        return false;
    const SightingRecord& sighting = session_.table()[*record];
    return ContainsText(sighting.name, sizeof sighting.name, text) ||
           ContainsText(sighting.remark, sizeof sighting.remark, text);
}

}  // namespace quorrel
