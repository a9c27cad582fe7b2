// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted reports for the tests of the history: a list of what was heard when, played into
// a live table and, report by report, into a history store, as the history tap does.
#pragma once

#include <cstdint>
#include <vector>

#include "sightings/sighting_table.h"
#include "store/history_store.h"
#include "store/store_items.h"

namespace quorrel::testing {

// One scripted report: when, from which source, who, how strong, and what the decoder
// learned from it (a name, a beacon remark).
struct Heard {
    int64_t timeUs;
    uint32_t source;
    const char* address;
    int32_t rssi;
    const char* name = nullptr;
    const char* remark = nullptr;
};

// Feeds the script to the live table and, with the record as the table left it, to the
// store (none when null). Every report carries the same short advertising data.
inline void Play(const std::vector<Heard>& script, SightingTable& table, HistoryStore* store) {
    for (const Heard& heard : script) {
        size_t index = table.RecordSighting(heard.address, heard.rssi, heard.timeUs / 1'000'000);
        if (heard.name)
            table.SetSightingName(heard.address, heard.name);
        if (heard.remark)
            table.SetSightingRemark(heard.address, heard.remark);
        if (!store)
            continue;
        const uint8_t adv[] = {2, 1, 6};
        store->Submit(MakeStoredReport(table[index], heard.timeUs, heard.source, adv, sizeof adv));
    }
}

}  // namespace quorrel::testing
