// SPDX-License-Identifier: GPL-3.0-or-later
#include "rooms/room_choice.h"

#include <algorithm>
#include <utility>

namespace quorrel {

// Takes reports into the hearings table and chooses each advertiser's room from the smoothed RSSI
// of its gateways. A report evaluates its own advertiser through Evaluate, which calls Move when
// the room changes; Move updates the RoomState kept in the table's entry and queues a RoomChange
// until TakeChanges collects it. Tick, SetGatewayOnline and both forms of Forget finish with
// Evaluated, which calls the handlers, while a single report does not.
RoomTracker::RoomTracker(RoomOptions options) : options_(options) {}

void RoomTracker::Take(std::string_view address, std::string_view gateway, int32_t rssi,
                       int64_t timeUs) {
    Take(address, table_.Gateway(gateway), rssi, timeUs);
}

void RoomTracker::Take(std::string_view address, GatewayId gateway, int32_t rssi, int64_t timeUs) {
    AdvertiserHearings& advertiser = table_.Take(address, gateway, rssi, timeUs);
    Evaluate(advertiser, timeUs);
}

void RoomTracker::TakeKnown(std::string_view identity, std::string_view address, GatewayId gateway,
                            int32_t rssi, int64_t timeUs) {
    AdvertiserHearings& advertiser = table_.TakeKnown(identity, address, gateway, rssi, timeUs);
    Evaluate(advertiser, timeUs);
}

void RoomTracker::SetGatewayOnline(std::string_view gateway, bool online, int64_t timeUs) {
    // Gateway() makes an id for a name not met before, so a gateway can be marked offline before
    // its first report.
    table_.SetOnline(table_.Gateway(gateway), online);
    EvaluateAll(timeUs);
    Evaluated();
}

void RoomTracker::Tick(int64_t nowUs) {
    EvaluateAll(nowUs);
    Evaluated();
}

void RoomTracker::EvaluateAll(int64_t nowUs) {
    for (size_t i = 0; i < table_.size(); ++i)
        Evaluate(table_.At(i), nowUs);
}

std::vector<std::string> RoomTracker::Forget(int64_t beforeUs, int64_t nowUs) {
    // Evaluating first lets silent advertisers leave their rooms, with a change queued, while
    // their entries still exist.
    EvaluateAll(nowUs);
    // The cutoff is never later than the start of the median window. With nowUs at 102 s, a window
    // of 5 s and beforeUs at 100 s, the cutoff is 97 s, so an advertiser heard at 98 s, which may
    // still hold a room, is kept.
    std::vector<std::string> forgotten =
        table_.Forget(std::min(beforeUs, nowUs - options_.windowUs));
    Evaluated();
    return forgotten;
}

std::vector<std::string> RoomTracker::Forget(const std::vector<std::string>& addresses,
                                             int64_t nowUs) {
    for (const std::string& address : addresses) {
        AdvertiserHearings* advertiser = table_.FindKey(address);
        // Watched advertisers are skipped because the table keeps them, so they must keep their
        // room too. One without a room has nothing to leave and queues no change.
        if (advertiser && advertiser->watchers == 0 && advertiser->room.room != RoomState::kNoRoom)
            Move(*advertiser, RoomState::kNoRoom, std::nullopt, nowUs);
    }
    std::vector<std::string> forgotten = table_.Forget(addresses);
    Evaluated();
    return forgotten;
}

int RoomTracker::OnEvaluated(std::function<void()> handler) {
    // Numbers only count up, so a removed handler's number does not come to mean a later one while
    // Evaluated is going through its list.
    evaluated_.emplace_back(nextHandler_, std::move(handler));
    return nextHandler_++;
}

void RoomTracker::RemoveEvaluated(int number) {
    evaluated_.erase(std::remove_if(evaluated_.begin(), evaluated_.end(),
                                    [number](const auto& entry) { return entry.first == number; }),
                     evaluated_.end());
}

// A handler may add or remove one (a view opened or closed from it): each of those there at
// the start is called if it is still there.
void RoomTracker::Evaluated() {
    if (evaluated_.empty())
        return;
    // Copying the numbers first means that a handler added during this round waits for the next.
    std::vector<int> numbers;
    for (const auto& entry : evaluated_)
        numbers.push_back(entry.first);
    for (int number : numbers) {
        for (const auto& [have, handler] : evaluated_) {
            if (have == number) {
                std::function<void()> call = handler;  // lives through a removal inside it
                call();
                // The call may have changed evaluated_, which invalidates the loop's iterator and
                // references, so the inner loop must end here.
                break;
            }
        }
    }
}

std::vector<RoomChange> RoomTracker::TakeChanges() {
    return std::exchange(changes_, {});
}

std::optional<Presence> RoomTracker::PresenceOf(std::string_view address) const {
    const AdvertiserHearings* advertiser = table_.Find(address);
    if (!advertiser)
        return std::nullopt;
    // This is the state left by the last evaluation, not a fresh choice. An unknown advertiser
    // gives nullopt, a known entry without a room gives a Presence with an empty room.
    const RoomState& state = advertiser->room;
    Presence presence{RoomName(state.room), state.sinceUs, std::nullopt};
    if (state.room != RoomState::kNoRoom)
        presence.rssi = state.rssi;
    return presence;
}

std::optional<double> RoomTracker::SmoothedRssi(const GatewayHearing& hearing,
                                                int64_t nowUs) const {
    if (!table_.IsOnline(hearing.gateway))
        return std::nullopt;
    return hearing.recent.Median(nowUs, options_.windowUs);
}

void RoomTracker::Evaluate(AdvertiserHearings& advertiser, int64_t nowUs) {
    RoomState& state = advertiser.room;
    int best = RoomState::kNoRoom;
    std::optional<double> bestRssi;
    std::optional<double> roomRssi;
    for (const GatewayHearing& hearing : advertiser.gateways) {
        std::optional<double> rssi = SmoothedRssi(hearing, nowUs);
        if (!rssi)
            continue;
        if (hearing.gateway == state.room)
            roomRssi = rssi;
        // On a tie the room it is in stays the loudest.
        if (!bestRssi || *rssi > *bestRssi ||
            (*rssi == *bestRssi && hearing.gateway == state.room)) {
            best = hearing.gateway;
            bestRssi = rssi;
        }
    }

    // In no room yet, or its room no longer hears it: there is nothing to flap back to, so
    // the loudest gateway is its room at once.
    if (!roomRssi) {
        state.challenged = false;
        // Equal here means no gateway hears it and it was in no room already, so silence does not
        // queue a change at every tick.
        if (best != state.room)
            Move(advertiser, best, bestRssi, nowUs);
        return;
    }
    state.rssi = *roomRssi;
    // A set roomRssi implies a set bestRssi, so both can be read. With the room at -70 and a
    // margin of 5, a gateway at -66 ends the challenge and one at -65 starts or continues it. A
    // single evaluation below the margin restarts the dwell from nothing.
    if (best == state.room || *bestRssi < *roomRssi + options_.marginDb) {
        state.challenged = false;
        return;
    }
    if (!state.challenged) {
        state.challenged = true;
        state.challengedSinceUs = nowUs;
    }
    // The loudest at the end of the dwell wins, even if another one began the challenge:
    // what lasted is that the room is no longer the loudest by the margin.
    if (nowUs - state.challengedSinceUs >= options_.dwellUs)
        Move(advertiser, best, bestRssi, nowUs);
}

void RoomTracker::Move(AdvertiserHearings& advertiser, int room, std::optional<double> rssi,
                       int64_t nowUs) {
    RoomState& state = advertiser.room;
    // The change must be queued before the state is overwritten, since previousRoom is read from
    // state.room.
    changes_.push_back({advertiser.address, RoomName(room), RoomName(state.room), rssi, nowUs,
                        advertiser.known, advertiser.latestAddress});
    state.room = room;
    state.sinceUs = nowUs;
    // The 0.0 stands for no RSSI when leaving for no room; PresenceOf does not pass it on.
    state.rssi = rssi.value_or(0.0);
    state.challenged = false;
}

std::string RoomTracker::RoomName(int room) const {
    return room == RoomState::kNoRoom ? std::string() : table_.GatewayName(GatewayId(room));
}

}  // namespace quorrel
