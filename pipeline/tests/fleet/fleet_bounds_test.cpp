// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds on what the network can make a console hold, each reached through a real
// mosquitto: a gateway flooding fills its own share of the inbox and no one else's, and
// gateways and scanners beyond what the console keeps are refused, counted and logged once.
#include <gtest/gtest.h>

#include <thread>

#include "pipeline/testing/hostile_fleet.h"

namespace quorrel::testing {
namespace {

// Waits, without turning the event loop (so that the feed takes nothing meanwhile), until
// the subscriber has read what `read` counts.
bool WaitUntilRead(HostileFleet& fleet, const std::function<bool(const FleetCounts&)>& read) {
    for (int i = 0; i < 2000; ++i) {
        if (read(fleet.Counts()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The reports of the advertisers whose address starts with `prefix`.
int64_t CountOf(const Console& console, const std::string& prefix) {
    int64_t total = 0;
    for (const auto& [address, count] : CountsByAddress(console.table))
        total += address.rfind(prefix, 0) == 0 ? count : 0;
    return total;
}

std::string Json(const std::string& address, int rssi) {
    return R"({"id":")" + address + R"(","rssi":)" + std::to_string(rssi) + "}";
}

// While the console's feed is busy, a gateway sends twenty times its share of the inbox, and
// another gateway a little after it. Both as raw batches, and as BTtoMQTT messages (which
// the console holds for its first two seconds, within the same shares).
TEST(FleetBounds, AFloodingGatewayDropsItsOwnReportsAndTheOthersStillArrive) {
    enum class Kind { kRaw, kJson };
    for (Kind kind : {Kind::kRaw, Kind::kJson}) {
        SCOPED_TRACE(kind == Kind::kRaw ? "raw batches" : "BTtoMQTT messages");
        HostileFleet fleet([](FleetOptions& options) { options.inboxLimit = 4000; });
        const size_t share = 1000;
        // The flooding gateway's advertisers are CA:11:00:00:00:00 to ...:31, the calm one's
        // CA:11:00:00:00:A0 to ...:A9.
        const std::string floodAddresses = "CA:11:00:00:00:";
        const std::string calmAddresses = "CA:11:00:00:00:A";
        int64_t flooded = 0;
        int64_t calm = 0;
        if (kind == Kind::kRaw) {
            for (int batch = 0; batch < 40; ++batch) {
                std::vector<RawReport> reports;
                for (int i = 0; i < 500; ++i, ++flooded)
                    reports.push_back(HeardNow("scanner", uint8_t(i % 50)));
                fleet.publisher->Publish("fleet/floody/quorrel/reports", BatchOf(reports));
            }
            for (int batch = 0; batch < 5; ++batch) {
                std::vector<RawReport> reports;
                for (int i = 0; i < 10; ++i, ++calm)
                    reports.push_back(HeardNow("scanner", uint8_t(0xA0 + i)));
                fleet.publisher->Publish("fleet/calm/quorrel/reports", BatchOf(reports));
            }
        } else {
            for (; flooded < 20 * int64_t(share); ++flooded)
                fleet.publisher->Publish("fleet/floody/BTtoMQTT/X", Json(HeardAddress(0x01), -60));
            for (; calm < 20; ++calm)
                fleet.publisher->Publish("fleet/calm/BTtoMQTT/X", Json(HeardAddress(0xA0), -50));
        }
        ASSERT_TRUE(fleet.publisher->WaitForAcknowledgements(60000));
        ASSERT_TRUE(WaitUntilRead(fleet, [&](const FleetCounts& counts) {
            return int64_t(counts.batches + counts.jsonMessages) ==
                   (kind == Kind::kRaw ? 45 : flooded + calm);
        }));
        EXPECT_TRUE(SpinUntil([&] { return CountOf(*fleet.console, calmAddresses) >= calm; }))
            << CountOf(*fleet.console, calmAddresses) << " of " << calm;
        SpinUntil([] { return false; }, 300);  // nothing more may come
        EXPECT_EQ(CountOf(*fleet.console, calmAddresses), calm);
        const int64_t floodTaken =
            CountOf(*fleet.console, floodAddresses) - CountOf(*fleet.console, calmAddresses);
        EXPECT_LE(floodTaken, int64_t(share));
        EXPECT_EQ(floodTaken + int64_t(fleet.Counts().eventsDropped), flooded);
        EXPECT_EQ(fleet.console->frontend.CountLogged(
                      "gateway floody sends more than the console takes: its share of the inbox "
                      "(1000 reports) is full"),
                  1u);
        EXPECT_EQ(fleet.console->frontend.CountLogged("gateway calm sends more"), 0u);
        EXPECT_NE(FleetDropsText(fleet.Counts()).find("reports dropped"), std::string::npos);
    }
}

// Five gateways flooding at once fill the whole inbox (four shares), and no more. The log notes
// waiting beside the reports (the connection, each gateway's full share) count in it too.
TEST(FleetBounds, TheInboxHoldsNoMoreThanItsBoundWhateverTheGateways) {
    HostileFleet fleet([](FleetOptions& options) { options.inboxLimit = 400; });
    for (int gateway = 0; gateway < 5; ++gateway) {
        std::vector<RawReport> reports;
        for (int i = 0; i < 200; ++i)
            reports.push_back(HeardNow("scanner", uint8_t(gateway)));
        fleet.publisher->Publish("fleet/gw" + std::to_string(gateway) + "/quorrel/reports",
                                 BatchOf(reports));
    }
    ASSERT_TRUE(fleet.publisher->WaitForAcknowledgements());
    ASSERT_TRUE(
        WaitUntilRead(fleet, [](const FleetCounts& counts) { return counts.batches == 5; }));
    ASSERT_TRUE(SpinUntil([&] {
        return TotalCount(fleet.console->table) + int64_t(fleet.Counts().eventsDropped) >= 1000;
    }));
    SpinUntil([] { return false; }, 300);
    EXPECT_EQ(TotalCount(fleet.console->table) + int64_t(fleet.Counts().eventsDropped), 1000);
    EXPECT_LE(TotalCount(fleet.console->table), 400);
    EXPECT_GT(TotalCount(fleet.console->table), 390);
    std::map<std::string, int64_t> counts = CountsByAddress(fleet.console->table);
    for (uint8_t gateway = 0; gateway < 3; ++gateway)
        EXPECT_EQ(counts[HeardAddress(gateway)], 100) << "a full share";
    EXPECT_LT(counts[HeardAddress(3)], 100) << "the rest of the inbox";
    EXPECT_EQ(counts.count(HeardAddress(4)), 0u) << "the inbox was full";
}

TEST(FleetBounds, GatewaysBeyondTheBoundAreRefusedAndThoseKeptStay) {
    HostileFleet fleet([](FleetOptions& options) { options.mostGateways = 20; });
    ASSERT_TRUE(fleet.Probe());  // "calm" is the first gateway kept
    for (int i = 0; i < 24; ++i)
        fleet.Send("fleet/gw" + std::to_string(i) + "/LWT", "online");
    fleet.Send("fleet/gw23/quorrel/reports", BatchOf({HeardNow("scanner", 0x23)}));
    fleet.Send("fleet/gw0/quorrel/reports", BatchOf({HeardNow("scanner", 0x00)}));
    ASSERT_TRUE(fleet.Probe());
    EXPECT_EQ(fleet.Counts().messagesBeyondGateways, 5u + 1u);
    EXPECT_EQ(fleet.console->source.feeder().gateways().size(), 20u);
    EXPECT_EQ(CountsByAddress(fleet.console->table)[HeardAddress(0x00)], 1);
    EXPECT_EQ(CountsByAddress(fleet.console->table).count(HeardAddress(0x23)), 0u);
    EXPECT_EQ(fleet.console->frontend.CountLogged("more than 20 gateways publish"), 1u);
    EXPECT_NE(FleetDropsText(fleet.Counts()).find("6 messages refused: more gateways"),
              std::string::npos);
}

TEST(FleetBounds, ScannersBeyondTheFleetsBoundAreRefusedAndThoseKeptStay) {
    HostileFleet fleet([](FleetOptions& options) { options.mostSources = 10; });
    ASSERT_TRUE(fleet.Probe());  // "calm/scanner" is the first source kept
    for (const std::string gateway : {"a", "b", "c"}) {
        std::vector<RawReport> reports;
        for (int i = 0; i < 4; ++i)
            reports.push_back(HeardNow("scanner " + std::to_string(i), 0x40));
        fleet.Send("fleet/" + gateway + "/quorrel/reports", BatchOf(reports));
    }
    // A gateway's BTtoMQTT messages would be a source of their own.
    SpinUntil([] { return false; }, 2100);  // past the console's first two seconds
    fleet.Send("fleet/d/BTtoMQTT/X", Json("CA:11:00:00:00:41", -60));
    ASSERT_TRUE(fleet.Probe());
    EXPECT_EQ(fleet.console->pipeline.feed().sources().size(), 10u);
    EXPECT_EQ(CountsByAddress(fleet.console->table)[HeardAddress(0x40)], 9);
    EXPECT_EQ(fleet.Counts().reportsBeyondSources, 3u + 1u);
    EXPECT_EQ(fleet.console->frontend.CountLogged("the gateways name more than 10 scanners"), 1u);
}

}  // namespace
}  // namespace quorrel::testing
