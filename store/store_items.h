// SPDX-License-Identifier: GPL-3.0-or-later
// What the history store is handed: plain copies, made on the producer's thread, that the
// store's own thread writes later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "sightings/sighting_record.h"

namespace quorrel {

// A place reports come from (a scanner, a replayed file, an adapter, the input). Handed to
// the store once, before its first report; `id` is the producer's number for it.
struct StoredSource {
    uint32_t id = 0;
    std::string kind;
    std::string name;
    std::string path;
};

// One report, with the advertiser's record as the sighting table holds it after the report.
// Fixed fields, so that copying one costs no allocation.
struct StoredReport {
    int64_t timeUs = 0;  // Unix microseconds, UTC
    uint32_t sourceId = 0;
    int32_t rssi = 0;
    char address[sizeof SightingRecord::mac] = {};
    char name[sizeof SightingRecord::name] = {};  // empty: none known yet
    char remark[sizeof SightingRecord::remark] = {};
    uint8_t isBeacon = 0;  // the remark counts only for a beacon
    uint8_t advSize = 0;
    uint8_t advData[128] = {};
    // The known device that sent it (the name of its section in the devices file), empty
    // for any other advertiser. A longer name is kept to its first bytes, see StoredIdentity.
    char identity[64] = {};
};

// One reading of a sensor, kept by the minute beside the report that carried it.
struct StoredValue {
    const char* key = "";  // a static key text ("tempc", "hum", ...)
    double number = 0;
};

// The readings a sensor's report carried; handed right after that report. Fixed fields, no
// larger than a report, so that the items stay as cheap to queue as before.
struct StoredValues {
    static constexpr size_t kMax = 16;
    int64_t timeUs = 0;
    char address[sizeof SightingRecord::mac] = {};
    uint8_t count = 0;
    StoredValue values[kMax];
};

// One event of a sensor (a button press, a counter that moved), kept as it came, not by the
// minute.
struct StoredEvent {
    const char* key = "";   // a static key text ("button", "push_ct", ...)
    const char* type = "";  // a static event type ("press", "double_press", "entry", ...)
    double value = 0;
    uint32_t count = 1;
};

// The events a sensor's report carried; handed right after that report, no larger than it.
struct StoredEvents {
    static constexpr size_t kMax = 8;
    int64_t timeUs = 0;
    char address[sizeof SightingRecord::mac] = {};
    uint8_t count = 0;
    StoredEvent events[kMax];
};

using StoreItem = std::variant<StoredReport, StoredSource, StoredValues, StoredEvents>;

// The identity as the history keeps it: at most the first 63 bytes, cut before a character
// rather than inside one. A query by identity cuts the name it is asked for the same way.
std::string StoredIdentity(std::string_view name);
// How many bytes of `name` StoredIdentity keeps.
size_t StoredIdentityLength(std::string_view name);

// Copies what the store keeps of a report from the record it updated. Advertising data
// beyond the field is cut.
StoredReport MakeStoredReport(const SightingRecord& record, int64_t timeUs, uint32_t sourceId,
                              const uint8_t* advData, size_t advSize);

}  // namespace quorrel
