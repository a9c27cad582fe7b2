// SPDX-License-Identifier: GPL-3.0-or-later
// What the table keeps per advertiser and gateway, and that a known advertiser's report
// costs no allocation.
#include "rooms/gateway_rssi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "rooms/room_choice.h"

// Counts the allocations made while `counting` is set, to hold the feed thread's promise.
namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace quorrel {
namespace {

constexpr char kBeacon[] = "6B:CD:FE:4D:AB:10";
constexpr int64_t kSecond = 1'000'000;

TEST(GatewayRssi, GatewayOfSourceIsTheNameBeforeTheFirstSlash) {
    struct Case {
        const char* source;
        const char* gateway;
    };
    for (const Case& c : {Case{"kitchen/hidraw3", "kitchen"}, Case{"kitchen", "kitchen"},
                          Case{"attic/usb/1-2", "attic"}, Case{"/hidraw0", ""}, Case{"", ""}}) {
        EXPECT_EQ(GatewayOfSource(c.source), c.gateway) << c.source;
    }
}

TEST(GatewayRssi, MedianOverTheWindowOfTheNewestSamples) {
    RecentSamples samples;
    EXPECT_FALSE(samples.Median(10 * kSecond, 5 * kSecond));
    // Old and loud, then three recent ones with a wild value among them.
    samples.Push({1 * kSecond, -30});
    samples.Push({7 * kSecond, -60});
    samples.Push({8 * kSecond, -90});
    samples.Push({9 * kSecond, -62});
    EXPECT_DOUBLE_EQ(*samples.Median(10 * kSecond, 5 * kSecond), -62);
    samples.Push({10 * kSecond, -64});
    EXPECT_DOUBLE_EQ(*samples.Median(10 * kSecond, 5 * kSecond), -63);  // middle two's mean
    EXPECT_FALSE(samples.Median(20 * kSecond, 5 * kSecond));

    // Beyond the ring's capacity the oldest give way.
    for (int i = 0; i < int(RecentSamples::kCapacity); ++i)
        samples.Push({11 * kSecond, -40});
    EXPECT_EQ(samples.size(), RecentSamples::kCapacity);
    EXPECT_DOUBLE_EQ(*samples.Median(11 * kSecond, 5 * kSecond), -40);
}

TEST(GatewayRssi, CountsMeanAndSummariesPerGateway) {
    GatewayRssiTable table;
    const GatewayId office = table.Gateway("office");
    const GatewayId kitchen = table.Gateway("kitchen");
    EXPECT_EQ(table.Gateway("office"), office);
    table.Take(kBeacon, office, -60, 1 * kSecond);
    table.Take(kBeacon, office, -70, 2 * kSecond);
    table.Take(kBeacon, kitchen, -50, 3 * kSecond);
    table.SetOnline(office, false);

    std::vector<GatewaySummary> summaries = table.Summaries(kBeacon);
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].gateway, "kitchen");  // by name
    EXPECT_EQ(summaries[1].gateway, "office");
    EXPECT_EQ(summaries[1].latestRssi, -70);
    EXPECT_DOUBLE_EQ(summaries[1].meanRssi, -65);
    EXPECT_EQ(summaries[1].count, 2u);
    EXPECT_EQ(summaries[1].lastHeardUs, 2 * kSecond);
    EXPECT_FALSE(summaries[1].online);
    EXPECT_TRUE(table.Summaries("00:00:00:00:00:00").empty());

    // Offline, its recent samples are gone; a report of its own brings it back.
    EXPECT_EQ(table.Find(kBeacon)->Find(office)->recent.size(), 0u);
    table.Take(kBeacon, office, -61, 4 * kSecond);
    EXPECT_TRUE(table.IsOnline(office));
}

TEST(GatewayRssi, ChartSeriesOnlyWhileWatchedAndBounded) {
    GatewayRssiTable table;
    const GatewayId kitchen = table.Gateway("kitchen");
    table.Take(kBeacon, kitchen, -50, 0);
    EXPECT_FALSE(table.Find(kBeacon)->gateways[0].chart);

    table.Watch(kBeacon);
    table.Watch(kBeacon);  // a second window on the same advertiser
    const size_t pushed = ChartSeries::kCapacity + 10;
    for (size_t i = 0; i < pushed; ++i)
        table.Take(kBeacon, kitchen, -int32_t(i % 50), int64_t(i));
    // A gateway first heard while watched has a series from its first report.
    const GatewayId office = table.Gateway("office");
    table.Take(kBeacon, office, -70, 5);

    const AdvertiserHearings* hearings = table.Find(kBeacon);
    const ChartSeries& series = *hearings->Find(kitchen)->chart;
    // The sample held for the median before the watch began comes first.
    EXPECT_EQ(series.total(), pushed + 1);
    EXPECT_EQ(series.size(), ChartSeries::kCapacity);
    EXPECT_EQ(series.At(0).timeUs, 10);  // the oldest held
    std::vector<RssiSample> fresh;
    series.AppendSince(series.total() - 2, fresh);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[1].timeUs, int64_t(pushed - 1));
    fresh.clear();
    series.AppendSince(0, fresh);  // a chart far behind gets what is still held
    EXPECT_EQ(fresh.size(), ChartSeries::kCapacity);
    EXPECT_EQ(hearings->Find(office)->chart->total(), 1u);

    table.Unwatch(kBeacon);
    EXPECT_TRUE(hearings->Find(kitchen)->chart);
    table.Unwatch(kBeacon);
    EXPECT_FALSE(hearings->Find(kitchen)->chart);
}

TEST(GatewayRssi, ForgetDropsSilentAdvertisersButNotWatchedOnes) {
    GatewayRssiTable table;
    const GatewayId kitchen = table.Gateway("kitchen");
    table.Take("00:00:00:00:00:01", kitchen, -50, 1 * kSecond);
    table.Take("00:00:00:00:00:02", kitchen, -50, 9 * kSecond);
    table.Take("00:00:00:00:00:03", kitchen, -50, 2 * kSecond);
    table.Watch("00:00:00:00:00:03");
    table.Forget(5 * kSecond);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_FALSE(table.Find("00:00:00:00:00:01"));
    // The index follows the moved entries.
    EXPECT_EQ(table.Find("00:00:00:00:00:02")->address, "00:00:00:00:00:02");
    EXPECT_EQ(table.Find("00:00:00:00:00:03")->address, "00:00:00:00:00:03");
}

TEST(GatewayRssi, KnownAdvertisersReportAllocatesNothing) {
    RoomTracker tracker;
    tracker.hearings().Watch(kBeacon);
    for (int i = 0; i < 100; ++i) {
        tracker.Take(kBeacon, "kitchen", -50 - i % 7, i * 100'000);
        tracker.Take(kBeacon, "office", -70 - i % 5, i * 100'000);
    }
    tracker.TakeChanges();
    allocations = 0;
    counting = true;
    for (int i = 100; i < 1100; ++i) {
        tracker.Take(kBeacon, "kitchen", -50 - i % 7, i * 100'000);
        tracker.Take(kBeacon, "office", -70 - i % 5, i * 100'000);
    }
    tracker.Tick(1100 * 100'000);
    counting = false;
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace quorrel
