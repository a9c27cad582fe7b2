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

uint64_t StatsRowSource::IdAt(int sourceRow) const {
    return session_.statsRows().RecordAt(static_cast<size_t>(sourceRow));
}

int StatsRowSource::SourceRowOf(uint64_t id) const {
    if (id >= session_.table().size())
        return -1;
    const auto row = session_.statsRows().RowOfRecord(id);
    return row ? static_cast<int>(*row) : -1;
}

// Column 0 is the designed order itself: every row sorts equal and keeps it.
SortValue StatsRowSource::ValueOf(uint64_t id, int column) const {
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

bool StatsRowSource::Matches(uint64_t id, const QString& text) const {
    if (id >= session_.table().size())
        return false;
    const SightingRecord& record = session_.table()[id];
    return ContainsText(record.mac, sizeof record.mac, text) ||
           ContainsText(record.name, sizeof record.name, text) ||
           ContainsText(record.remark, sizeof record.remark, text);
}

uint64_t RecordRowSource::IdAt(int sourceRow) const {
    return view_.FirstId() + static_cast<uint64_t>(sourceRow);
}

int RecordRowSource::SourceRowOf(uint64_t id) const {
    const uint64_t first = view_.FirstId();
    return id >= first && id - first < static_cast<uint64_t>(view_.rowCount())
               ? static_cast<int>(id - first)
               : -1;
}

uint64_t RecordRowSource::FirstId() const {
    return view_.FirstId();
}

const RecordRow* RecordRowSource::RowOf(uint64_t id) const {
    const RecordLog& log = session_.records();
    if (id < log.dropped() || id - log.dropped() >= log.size())
        return nullptr;
    return &log[static_cast<size_t>(id - log.dropped())];
}

SortValue RecordRowSource::ValueOf(uint64_t id, int column) const {
    const RecordRow* row = RowOf(id);
    if (!row)
        return {};
    switch (column) {
        case 1:
            return NumberValue(row->timeMs);
        case 2:
            return NumberValue(AddressNumber(row->address));
        case 3:
            return NumberValue(row->rssi);
        case 4:
            return DistanceValue(row->rssi);
        default:
            return {};
    }
}

// A report row names only its address; the name and the remark are its advertiser's.
bool RecordRowSource::Matches(uint64_t id, const QString& text) const {
    const RecordRow* row = RowOf(id);
    if (!row)
        return false;
    const std::string address = RecordAddressText(*row);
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
