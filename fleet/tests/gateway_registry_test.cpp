// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds on what the network can make the console keep, each reached at the value the
// console runs with: gateways, scanners per gateway and in all, and each gateway's latest
// batches.
#include <gtest/gtest.h>

#include <string>

#include "fleet/fleet_options.h"
#include "fleet/gateway_registry.h"
#include "fleet/recent_batches.h"

namespace quorrel {
namespace {

// Fills the registry and the batch memory up to their limits, then checks what one more entry does
// and that entries already kept are still known. The registry tests take their limits from a
// default FleetOptions, so they follow it when its values change. They build on state left by
// earlier steps, so the order of the calls matters.
TEST(GatewayRegistry, KeepsAsManyGatewaysAsItMayAndAlwaysThoseItKeeps) {
    const FleetOptions options;
    GatewayRegistry registry(options);
    for (size_t i = 0; i < options.mostGateways; ++i)
        ASSERT_NE(registry.Take("gw" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(registry.Take("one more"), nullptr);
    EXPECT_EQ(registry.Find("one more"), nullptr);
    GatewayRecord* first = registry.Find("gw0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry.Take("gw0"), first) << "a gateway kept stays, with its record";
    EXPECT_EQ(registry.gateways(), options.mostGateways);
}

TEST(GatewayRegistry, BoundsTheScannersOfEachGatewayAndOfAll) {
    const FleetOptions options;
    GatewayRegistry registry(options);
    // This reference is used again after many more Take calls, which relies on records not moving
    // as the map grows.
    GatewayRecord& busy = *registry.Take("busy");
    for (size_t i = 0; i < options.mostSourcesPerGateway; ++i)
        ASSERT_EQ(registry.TakeSource(busy, "scanner " + std::to_string(i)),
                  SourceAdmission::kTaken);
    EXPECT_EQ(registry.TakeSource(busy, "one more"), SourceAdmission::kBeyondGateway);
    EXPECT_EQ(registry.TakeSource(busy, "scanner 0"), SourceAdmission::kTaken);

    // Further gateways fill the fleet's bound; then even a gateway's first scanner is refused.
    size_t gateway = 0;
    // The inner loop checks the fleet's total as well, so the last gateway may stop partly filled
    // and the total lands exactly on the limit. Gateways must not run out first, or Take would
    // give null here and for "late".
    while (registry.sources() < options.mostSources) {
        GatewayRecord& record = *registry.Take("gw" + std::to_string(gateway++));
        for (size_t i = 0;
             i < options.mostSourcesPerGateway && registry.sources() < options.mostSources; ++i)
            ASSERT_EQ(registry.TakeSource(record, std::to_string(i)), SourceAdmission::kTaken);
    }
    GatewayRecord& late = *registry.Take("late");
    EXPECT_EQ(registry.TakeSource(late, ""), SourceAdmission::kBeyondAll);
    EXPECT_EQ(registry.TakeSource(busy, "scanner 1"), SourceAdmission::kTaken);
    EXPECT_EQ(registry.sources(), options.mostSources);
}

TEST(RecentBatches, KnowsTheLatestBatchesAgainAndForgetsTheOldest) {
    RecentBatches recent;
    for (uint64_t hash = 0; hash < RecentBatches::kSize; ++hash)
        ASSERT_FALSE(recent.Repeated(hash));
    // A repeat changes nothing in the ring, so after this pass 0 is still the oldest.
    for (uint64_t hash = 0; hash < RecentBatches::kSize; ++hash)
        EXPECT_TRUE(recent.Repeated(hash)) << hash;
    EXPECT_FALSE(recent.Repeated(RecentBatches::kSize)) << "a new one pushes out the oldest";
    // Asking for a forgotten hash stores it again: 256 took the place of 0, and now 0 takes the
    // place of 1. 2 must be asked before 1, because 1 coming back pushes out 2.
    EXPECT_FALSE(recent.Repeated(0)) << "the oldest is forgotten";
    EXPECT_TRUE(recent.Repeated(2));
    EXPECT_FALSE(recent.Repeated(1)) << "pushed out by 0 coming back";
}

}  // namespace
}  // namespace quorrel
