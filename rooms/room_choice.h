// SPDX-License-Identifier: GPL-3.0-or-later
// Which room an advertiser is in: the gateway that hears it loudest. Each gateway's RSSI is
// smoothed by a median over the last few seconds, and the room changes only when another
// gateway has been louder by a margin for a while, so that the noise of a device standing
// still, or a walk past a doorway, does not make it flap between rooms.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rooms/gateway_rssi.h"

namespace quorrel {

struct RoomOptions {
    // The median window. A beacon advertising once a second gives five samples, so the
    // median shrugs off two wild ones, while a walk into another room shows within half
    // the window. A gateway that has not heard the advertiser for this long no longer counts.
    int64_t windowUs = 5'000'000;
    // About three times the spread of the median of a device standing still (a few dB of
    // multipath noise, reduced by the median), and by the distance estimate 1.6 times closer
    // to the other gateway: less lets the noise move the room, more keeps it in a room it has
    // clearly left.
    double marginDb = 5.0;
    // How long the other gateway must stay louder by the margin: a person passing through a
    // doorway or a hall takes a few seconds, settling in a room takes longer.
    int64_t dwellUs = 10'000'000;
};

// One advertiser's room changed. A room is a gateway's name; empty is no room.
struct RoomChange {
    std::string address;  // for a known device, its name (see GatewayRssiTable::TakeKnown)
    std::string room;
    std::string previousRoom;
    std::optional<double> rssi;  // the smoothed RSSI in the new room
    int64_t sinceUs = 0;
    bool known = false;
    std::string latestAddress;  // a known device's address it was heard from last
};

// Where an advertiser is now.
struct Presence {
    std::string room;  // empty: no gateway has heard it within the window
    int64_t sinceUs = 0;
    std::optional<double> rssi;  // the smoothed RSSI in the room
};

// Lives on the feed's thread. Taking a report evaluates only its own advertiser; Tick
// evaluates them all, so that one heard no more leaves its room.
class RoomTracker {
public:
    explicit RoomTracker(RoomOptions options = {});

    const RoomOptions& options() const { return options_; }

    // `gateway` heard `address` at `rssi` dBm at `timeUs` (Unix time in microseconds).
    void Take(std::string_view address, std::string_view gateway, int32_t rssi, int64_t timeUs);
    // The same with the gateway's id from hearings().Gateway(), for a caller that takes many
    // reports of one gateway and looks its name up once.
    void Take(std::string_view address, GatewayId gateway, int32_t rssi, int64_t timeUs);
    // A known device's report from `address`: it keeps one room through its address changes.
    void TakeKnown(std::string_view identity, std::string_view address, GatewayId gateway,
                   int32_t rssi, int64_t timeUs);
    // An offline gateway's samples no longer count: an advertiser in its room moves at once
    // to the loudest of the others (or to no room).
    void SetGatewayOnline(std::string_view gateway, bool online, int64_t timeUs);
    // Evaluates every advertiser at `nowUs`; the caller calls it about once a second.
    void Tick(int64_t nowUs);
    // The changes since the last call, in the order they happened.
    std::vector<RoomChange> TakeChanges();

    std::optional<Presence> PresenceOf(std::string_view address) const;
    // The smoothed RSSI of each gateway that hears `address`, as the choice sees it at
    // `nowUs`: nothing for a gateway offline or silent for the window.
    std::optional<double> SmoothedRssi(const GatewayHearing& hearing, int64_t nowUs) const;

    const GatewayRssiTable& hearings() const { return table_; }
    // Forgets the advertisers no gateway has heard since `beforeUs`, but none heard within
    // the window before `nowUs`: each has left its room first, reported as a change, so a
    // retained presence never claims a room for an advertiser the console no longer knows.
    // Returns the addresses it forgot.
    std::vector<std::string> Forget(int64_t beforeUs, int64_t nowUs);
    // Forgets these advertisers (the program forgot them), each leaving its room first as a
    // change at `nowUs`; those watched stay. Returns the addresses it forgot.
    std::vector<std::string> Forget(const std::vector<std::string>& addresses, int64_t nowUs);

    // For Watch and Unwatch.
    GatewayRssiTable& hearings() { return table_; }

    // `handler` is called after every evaluation of all advertisers (Tick, a gateway going
    // or coming back, Forget). Whatever shows rooms reads them then, every view at the same
    // moment, so that no two views show an advertiser in two rooms, or since two times: a
    // report moves its advertiser between two evaluations, and a view that read it at its
    // own moment would show what the others do not yet. Returns the handler's number for
    // RemoveEvaluated.
    int OnEvaluated(std::function<void()> handler);
    void RemoveEvaluated(int number);

private:
    void EvaluateAll(int64_t nowUs);
    void Evaluated();
    void Evaluate(AdvertiserHearings& advertiser, int64_t nowUs);
    void Move(AdvertiserHearings& advertiser, int room, std::optional<double> rssi, int64_t nowUs);
    std::string RoomName(int room) const;

    RoomOptions options_;
    GatewayRssiTable table_;
    std::vector<RoomChange> changes_;
    std::vector<std::pair<int, std::function<void()>>> evaluated_;
    int nextHandler_ = 0;
};

}  // namespace quorrel
