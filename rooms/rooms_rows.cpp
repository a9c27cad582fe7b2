// SPDX-License-Identifier: GPL-3.0-or-later
#include "rooms/rooms_rows.h"

#include <algorithm>

namespace quorrel {

RoomsRows BuildRoomsRows(const RoomTracker& tracker, int64_t nowUs, const NameOf& nameOf) {
    const GatewayRssiTable& table = tracker.hearings();
    std::vector<const AdvertiserHearings*> shown;
    std::vector<bool> column(table.gatewayCount(), false);
    for (size_t i = 0; i < table.size(); ++i) {
        const AdvertiserHearings& advertiser = table.At(i);
        if (advertiser.gateways.size() < 2)
            continue;
        shown.push_back(&advertiser);
        for (const GatewayHearing& hearing : advertiser.gateways)
            column[hearing.gateway] = true;
    }

    RoomsRows result;
    std::vector<GatewayId> columns;
    for (GatewayId id = 0; id < column.size(); ++id) {
        if (column[id])
            columns.push_back(id);
    }
    std::sort(columns.begin(), columns.end(), [&](GatewayId a, GatewayId b) {
        return table.GatewayName(a) < table.GatewayName(b);
    });
    for (GatewayId id : columns)
        result.gateways.push_back(table.GatewayName(id));

    for (const AdvertiserHearings* advertiser : shown) {
        RoomsRow row;
        row.key = advertiser->address;
        if (advertiser->known) {
            row.address = advertiser->latestAddress;
            row.name = advertiser->address;
        } else {
            row.address = advertiser->address;
            row.name = nameOf ? nameOf(advertiser->address) : std::string();
        }
        if (std::optional<Presence> presence = tracker.PresenceOf(advertiser->address))
            row.room = presence->room;
        for (GatewayId id : columns) {
            const GatewayHearing* hearing = advertiser->Find(id);
            row.rssi.push_back(hearing ? tracker.SmoothedRssi(*hearing, nowUs) : std::nullopt);
        }
        result.rows.push_back(std::move(row));
    }
    std::sort(result.rows.begin(), result.rows.end(),
              [](const RoomsRow& a, const RoomsRow& b) { return a.key < b.key; });
    return result;
}

}  // namespace quorrel
