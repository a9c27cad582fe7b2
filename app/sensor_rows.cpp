// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quorrel {

// Keeps the latest reading of each recognised address in a vector, with a hash index from address
// to place and a list of places touched since the view last asked. Take adds or updates a row and
// marks it, TakeChanged hands the marks over and resets them, and Forget compacts the rows while
// renumbering both index and marks. The rows and their change flags run in parallel, so every
// method that resizes one resizes the other.
void SensorRows::Take(const std::string& address, const SensorReading& reading, int64_t seconds) {
    if (!reading.Recognised())
        return;
    // The size before growth is the new row's place: with three rows held, a fourth address maps
    // to 3. A known address keeps its old place.
    auto [found, added] = byAddress_.try_emplace(address, rows_.size());
    if (added) {
        rows_.emplace_back();
        rows_.back().address = address;
        isChanged_.push_back(0);
    }
    const size_t row = found->second;
    SensorRow& entry = rows_[row];
    entry.brand = reading.brand ? reading.brand : "";
    entry.model = reading.model;
    entry.encrypted = reading.encrypted;
    // An encrypted advert that could not be read keeps the values last read, so that a
    // wrong key for a moment loses nothing already shown.
    if (!reading.encrypted || !reading.values.empty())
        entry.values = reading.values;
    entry.lastReadingSeconds = seconds;
    ++entry.readings;
    // The flag keeps a row from being listed twice, however many readings arrive between two
    // frames.
    if (!isChanged_[row]) {
        isChanged_[row] = 1;
        changed_.push_back(row);
    }
}

int SensorRows::RowOf(const std::string& address) const {
    auto found = byAddress_.find(address);
    return found == byAddress_.end() ? -1 : int(found->second);
}

// Rows are listed in the order they were touched, hence the sort. Resetting the flags lets the
// next reading list a row again.
std::vector<size_t> SensorRows::TakeChanged() {
    std::vector<size_t> changed;
    changed.swap(changed_);
    for (size_t row : changed)
        isChanged_[row] = 0;
    std::sort(changed.begin(), changed.end());
    return changed;
}

void SensorRows::Clear() {
    rows_.clear();
    byAddress_.clear();
    changed_.clear();
    isChanged_.clear();
}

size_t SensorRows::Forget(const std::vector<std::string>& addresses) {
    std::vector<uint8_t> gone(rows_.size(), 0);
    size_t count = 0;
    for (const std::string& address : addresses) {
        auto found = byAddress_.find(address);
        // Unknown addresses are skipped, and one given twice is counted once.
        if (found != byAddress_.end() && !gone[found->second]) {
            gone[found->second] = 1;
            ++count;
        }
    }
    if (count == 0)
        return 0;
    // One pass closes the gaps; each row's new place renames it in the index and among the
    // rows changed since the last frame.
    std::vector<size_t> placeOf(rows_.size());
    size_t kept = 0;
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (gone[row]) {
            // The index entry has to go while the row still holds its address, before a later row
            // is moved over it.
            byAddress_.erase(rows_[row].address);
            continue;
        }
        placeOf[row] = kept;
        // With rows A, B, C and B gone, A stays at 0 and C moves from 2 to 1. The test also avoids
        // moving a row onto itself.
        if (kept != row) {
            rows_[kept] = std::move(rows_[row]);
            isChanged_[kept] = isChanged_[row];
            byAddress_[rows_[kept].address] = kept;
        }
        ++kept;
    }
    rows_.resize(kept);
    isChanged_.resize(kept);
    std::vector<size_t> changed;
    for (size_t row : changed_) {
        // A gone row's placeOf entry is still 0, which would wrongly mark the first row.
        if (!gone[row])
            changed.push_back(placeOf[row]);
    }
    changed_.swap(changed);
    return count;
}

const SensorValue* FindSensorValue(const std::vector<SensorValue>& values, const std::string& key) {
    for (const SensorValue& value : values) {
        if (key == value.key)
            return &value;
    }
    return nullptr;
}

std::string SensorValueText(const SensorValue& value) {
    if (value.isBool)
        return value.number != 0 ? "yes" : "no";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", int(value.decimals), value.number);
    std::string shown = text;
    // The unit may be null or empty; the number then stands without a trailing space.
    if (value.unit && *value.unit)
        shown += std::string(" ") + value.unit;
    return shown;
}

}  // namespace quorrel
