// SPDX-License-Identifier: GPL-3.0-or-later
// The room choice on scripted RSSI sequences: each gateway hears the beacon five times a
// second at an RSSI the script gives for that moment, and the console ticks once a second.
#include "rooms/room_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace quorrel {
namespace {

constexpr char kBeacon[] = "6B:CD:FE:4D:AB:10";
constexpr int64_t kSecond = 1'000'000;
constexpr int64_t kStep = 200'000;  // five reports a second from each gateway

// The RSSI a gateway hears at a time, or nothing when it does not hear the beacon then.
using Script = std::function<std::optional<int>(int64_t timeUs)>;

struct Gateway {
    std::string name;
    Script rssi;
};

struct Change {
    int64_t timeUs;
    std::string room;
};

class RoomScript : public ::testing::Test {
protected:
    // Plays the script from `fromUs` up to `toUs` and collects the room changes.
    void Play(const std::vector<Gateway>& gateways, int64_t fromUs, int64_t toUs) {
        for (int64_t t = fromUs; t < toUs; t += kStep) {
            for (const Gateway& gateway : gateways) {
                if (std::optional<int> rssi = gateway.rssi(t))
                    tracker.Take(kBeacon, gateway.name, *rssi, t);
            }
            if (t % kSecond == 0)
                tracker.Tick(t);
            for (RoomChange& change : tracker.TakeChanges())
                changes.push_back({change.sinceUs, change.room});
        }
    }

    std::string RoomNow() const { return tracker.PresenceOf(kBeacon)->room; }

    RoomTracker tracker;
    std::vector<Change> changes;
};

Script Steady(int rssi) {
    return [rssi](int64_t) { return rssi; };
}

// `before` until `atUs`, `after` from then on.
Script Step(int before, int after, int64_t atUs) {
    return [=](int64_t t) { return t < atUs ? before : after; };
}

TEST_F(RoomScript, WalkFromOneRoomToAnotherMovesOnceAfterTheDwell) {
    const int64_t walk = 30 * kSecond;
    std::vector<Gateway> gateways{{"kitchen", Step(-50, -75, walk)},
                                  {"office", Step(-75, -50, walk)}};
    // Just before the dwell can have passed, it is still in the kitchen.
    Play(gateways, 0, walk + tracker.options().dwellUs);
    EXPECT_EQ(RoomNow(), "kitchen");
    Play(gateways, walk + tracker.options().dwellUs, 90 * kSecond);

    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].room, "kitchen");
    EXPECT_EQ(changes[0].timeUs, 0);
    EXPECT_EQ(changes[1].room, "office");
    // The median turns within half the window, then the dwell runs.
    EXPECT_GE(changes[1].timeUs, walk + tracker.options().dwellUs);
    EXPECT_LE(changes[1].timeUs,
              walk + tracker.options().windowUs / 2 + tracker.options().dwellUs + kSecond);
    EXPECT_EQ(tracker.PresenceOf(kBeacon)->sinceUs, changes[1].timeUs);
    EXPECT_DOUBLE_EQ(*tracker.PresenceOf(kBeacon)->rssi, -50);
}

TEST_F(RoomScript, VisitShorterThanTheDwellOrWithinTheMarginKeepsTheRoom) {
    struct Case {
        const char* what;
        int officeDuringVisit;
        int64_t visitUs;
    };
    const Case cases[] = {
        {"a walk past the office door", -45, 6 * kSecond},
        {"an office louder by less than the margin", -47, 60 * kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomTracker fresh;
        std::swap(tracker, fresh);
        changes.clear();
        const int64_t start = 20 * kSecond;
        Script office = [&](int64_t t) {
            return t >= start && t < start + c.visitUs ? c.officeDuringVisit : -75;
        };
        Play({{"kitchen", Steady(-50)}, {"office", office}}, 0, start + c.visitUs + 30 * kSecond);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].room, "kitchen");
    }
}

TEST_F(RoomScript, NoiseAroundEqualMeansDoesNotFlap) {
    std::mt19937 random(7);
    // ±8 dB around the same mean, the same each run.
    auto noisy = [&random](int64_t) { return -65 + int(random() % 17) - 8; };
    const std::vector<Gateway> gateways{{"kitchen", noisy}, {"office", noisy}};
    Play(gateways, 0, 600 * kSecond);
    ASSERT_EQ(changes.size(), 1u);  // placed once, never moved

    // The same noise with the median alone, without the margin and the dwell, makes the room
    // flap: the test's noise is real.
    RoomOptions bare;
    bare.marginDb = 0;
    bare.dwellUs = 0;
    tracker = RoomTracker(bare);
    changes.clear();
    Play(gateways, 0, 600 * kSecond);
    EXPECT_GT(changes.size(), 20u);
}

TEST_F(RoomScript, GatewayGoingOfflineMovesTheRoomToTheNextLoudestAtOnce) {
    std::vector<Gateway> gateways{
        {"kitchen", Steady(-50)}, {"office", Steady(-60)}, {"hall", Steady(-70)}};
    Play(gateways, 0, 20 * kSecond);
    ASSERT_EQ(RoomNow(), "kitchen");

    const int64_t offline = 20 * kSecond;
    tracker.SetGatewayOnline("kitchen", false, offline);
    ASSERT_EQ(tracker.PresenceOf(kBeacon)->room, "office");
    EXPECT_EQ(tracker.PresenceOf(kBeacon)->sinceUs, offline);

    // While it is offline nothing it sent before counts, and its return is a challenge
    // like any other: back in the kitchen only after the dwell.
    Play({gateways[1], gateways[2]}, offline, 40 * kSecond);
    EXPECT_EQ(RoomNow(), "office");
    tracker.SetGatewayOnline("kitchen", true, 40 * kSecond);
    Play(gateways, 40 * kSecond, 45 * kSecond);
    EXPECT_EQ(RoomNow(), "office");
    Play(gateways, 45 * kSecond, 60 * kSecond);
    EXPECT_EQ(RoomNow(), "kitchen");
}

TEST_F(RoomScript, GatewaySilentForTheWindowNoLongerCounts) {
    const int64_t window = tracker.options().windowUs;
    const int64_t leaves = 30 * kSecond;
    Script kitchen = [&](int64_t t) -> std::optional<int> {
        return t < leaves ? std::optional<int>(-50) : std::nullopt;
    };
    Script office = [&](int64_t t) -> std::optional<int> {
        return t < leaves + 20 * kSecond ? std::optional<int>(-70) : std::nullopt;
    };
    Play({{"kitchen", kitchen}, {"office", office}}, 0, 80 * kSecond);

    // The kitchen falls silent: the office takes over once the window has passed, without
    // the dwell. Then the office falls silent too, and the beacon is in no room.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[1].room, "office");
    EXPECT_GT(changes[1].timeUs, leaves - kStep + window - kStep);
    EXPECT_LE(changes[1].timeUs, leaves + window);
    EXPECT_EQ(changes[2].room, "");
    EXPECT_LE(changes[2].timeUs, leaves + 20 * kSecond + window + kSecond);
    EXPECT_FALSE(tracker.PresenceOf(kBeacon)->rssi);
}

TEST(RoomTracker, ChangesNameTheRoomsAndTheAdvertiser) {
    RoomTracker tracker;
    EXPECT_FALSE(tracker.PresenceOf(kBeacon));
    tracker.Take(kBeacon, "kitchen", -55, 1 * kSecond);
    std::vector<RoomChange> changes = tracker.TakeChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].address, kBeacon);
    EXPECT_EQ(changes[0].previousRoom, "");
    EXPECT_EQ(changes[0].room, "kitchen");
    EXPECT_EQ(changes[0].rssi, -55);
    EXPECT_TRUE(tracker.TakeChanges().empty());
}

TEST(RoomTracker, ForgettingLetsTheAdvertiserLeaveItsRoomFirst) {
    RoomTracker tracker;
    tracker.Take(kBeacon, "kitchen", -55, 1 * kSecond);
    tracker.Take("00:00:00:00:00:01", "kitchen", -55, 9 * kSecond);
    tracker.TakeChanges();
    // Asked to forget everything, it keeps what is still within the window.
    tracker.Forget(10 * kSecond, 10 * kSecond);
    EXPECT_FALSE(tracker.PresenceOf(kBeacon));
    EXPECT_EQ(tracker.PresenceOf("00:00:00:00:00:01")->room, "kitchen");
    std::vector<RoomChange> changes = tracker.TakeChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].address, kBeacon);
    EXPECT_EQ(changes[0].room, "");
}

// A phone known by its identity resolving key changes its address: it stays one advertiser,
// in the room it was in since it entered it; each of its latest addresses still finds it, but
// the program forgetting an old address takes nothing away, and time forgets it never (the
// devices file bounds it). Only its latest few addresses are followed.
TEST(RoomTracker, AKnownDeviceKeepsItsRoomThroughItsAddresses) {
    RoomTracker tracker;
    const GatewayId kitchen = tracker.hearings().Gateway("kitchen");
    const GatewayId hall = tracker.hearings().Gateway("hall");
    const std::string first = "4B:00:00:00:00:01", second = "4B:00:00:00:00:02";
    tracker.TakeKnown("phone", first, kitchen, -50, 1 * kSecond);
    tracker.TakeKnown("phone", first, hall, -80, 1 * kSecond);
    tracker.TakeKnown("phone", second, kitchen, -52, 20 * kSecond);
    tracker.TakeKnown("phone", second, hall, -79, 20 * kSecond);
    tracker.Tick(21 * kSecond);
    std::vector<RoomChange> changes = tracker.TakeChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].address, "phone");
    EXPECT_TRUE(changes[0].known);
    EXPECT_EQ(changes[0].latestAddress, first);

    ASSERT_EQ(tracker.hearings().size(), 1u);
    const AdvertiserHearings& phone = tracker.hearings().At(0);
    EXPECT_EQ(phone.latestAddress, second);
    EXPECT_EQ(phone.gateways.size(), 2u);
    for (const std::string& key : {std::string("phone"), first, second}) {
        ASSERT_TRUE(tracker.PresenceOf(key)) << key;
        EXPECT_EQ(tracker.PresenceOf(key)->room, "kitchen") << key;
        EXPECT_EQ(tracker.PresenceOf(key)->sinceUs, 1 * kSecond) << key;
    }

    tracker.Forget({first}, 22 * kSecond);
    tracker.Forget(1000 * kSecond, 1000 * kSecond);
    EXPECT_EQ(tracker.hearings().size(), 1u);
    EXPECT_EQ(tracker.PresenceOf(second)->room, "");  // unheard for the window: no room

    // A window opened on an address keeps the device charted, and closes it however many
    // addresses the phone went through meanwhile.
    tracker.hearings().Watch(second);
    EXPECT_EQ(tracker.hearings().At(0).watchers, 1);
    for (int k = 3; k < 3 + int(GatewayRssiTable::kAliases); ++k)
        tracker.TakeKnown("phone", "4B:00:00:00:00:0" + std::to_string(k), kitchen, -50,
                          (1000 + k) * kSecond);
    EXPECT_FALSE(tracker.PresenceOf(second));
    EXPECT_TRUE(tracker.PresenceOf("4B:00:00:00:00:03"));
    EXPECT_EQ(tracker.hearings().size(), 1u);
    tracker.hearings().Unwatch(second);
    EXPECT_EQ(tracker.hearings().At(0).watchers, 0);
    EXPECT_EQ(tracker.hearings().At(0).gateways[0].chart, nullptr);
}

}  // namespace
}  // namespace quorrel
