// SPDX-License-Identifier: GPL-3.0-or-later
// A gateway, the central broker or the console restarting while the fleet reports: within the
// queues' bounds the console's table ends with every report the gateways' tables took; beyond
// them what is dropped is counted, and the counts add up.
#include <gtest/gtest.h>

#include <thread>

#include "pipeline/testing/fleet_rig.h"

namespace quorrel::testing {
namespace {

void Wait(int ms) {
    SpinUntil([] { return false; }, ms);
}

std::unique_ptr<SimGateway> StartGateway(int port) {
    auto gateway = std::make_unique<SimGateway>(port, "gw-a");
    Wait(100);  // the controller lists the simulated devices in its first turn
    gateway->Plug(2, 300, 20, 11);
    return gateway;
}

// A console whose broker keeps its session, as a restart needs.
FleetOptions KeptSession(int port) {
    FleetOptions options = LocalFleetOptions(port);
    options.keepSession = true;
    return options;
}

enum class Restart { kGateway, kBroker, kConsole };

TEST(FleetRestart, NothingIsLostWithinTheQueuesBounds) {
    const struct {
        const char* what;
        Restart restart;
    } cases[] = {
        {"a gateway restarts", Restart::kGateway},
        {"the broker restarts", Restart::kBroker},
        {"the console restarts", Restart::kConsole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BrokerSetup setup;
        setup.persistence = true;  // the console's session and its queued messages survive
        TestBroker broker(setup);
        ASSERT_TRUE(broker.Start()) << broker.error();
        auto console = std::make_unique<Console>(KeptSession(broker.port()));
        ASSERT_TRUE(console->Start());
        auto gateway = StartGateway(broker.port());
        Wait(800);

        int64_t sent = 0, taken = 0;
        uint64_t gatewayDrops = 0;
        auto finishGateway = [&] {
            gateway->Finish();
            sent += TotalCount(gateway->table);
            PublishStatus status = gateway->tap->publisher().Status();
            gatewayDrops += status.dropped + status.reportsDropped;
        };
        switch (c.restart) {
            case Restart::kGateway:
                finishGateway();
                gateway = StartGateway(broker.port());
                break;
            case Restart::kBroker:
                broker.Stop();
                Wait(1000);  // the gateway keeps scanning and queues what it takes
                ASSERT_TRUE(broker.Start()) << broker.error();
                // A gateway that closed while its broker is away would end with its queue
                // unsent (its last status says how many); this one keeps running until back.
                ASSERT_TRUE(SpinUntil(
                    [&] {
                        return gateway->tap->publisher().Status().state == LinkState::kConnected;
                    },
                    30000));
                break;
            case Restart::kConsole:
                // A console that closes takes into its table what it had received.
                console->source.Stop();
                taken += TotalCount(console->table);
                console.reset();
                Wait(1000);  // the broker queues the batches for the kept session
                console = std::make_unique<Console>(KeptSession(broker.port()));
                ASSERT_TRUE(console->Start());
                break;
        }
        Wait(800);
        finishGateway();
        ASSERT_GT(sent, 500);
        EXPECT_TRUE(SpinUntil([&] { return taken + TotalCount(console->table) >= sent; }, 40000))
            << taken + TotalCount(console->table) << " of " << sent;
        Wait(300);  // nothing more may come, not even a batch twice
        EXPECT_EQ(taken + TotalCount(console->table), sent);
        EXPECT_EQ(gatewayDrops, 0u);
        EXPECT_EQ(gateway->tap->publisher().Status().queued, 0u);
        EXPECT_EQ(console->source.subscriber().Counts().eventsDropped, 0u);
    }
}

TEST(FleetRestart, AConsoleBehindItsBoundCountsWhatItDrops) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    FleetOptions options = KeptSession(broker.port());
    options.inboxLimit = 200;
    {
        Console first(options);
        ASSERT_TRUE(first.Start());
    }
    auto gateway = StartGateway(broker.port());
    Wait(1500);
    gateway->Finish();
    const int64_t sent = TotalCount(gateway->table);
    ASSERT_GT(sent, 3 * int64_t(options.inboxLimit));

    // The console comes back to the whole backlog while its feed's thread is busy elsewhere:
    // the network thread fills the gateway's share of the inbox and counts the rest.
    Console console(options);
    std::string problem;
    ASSERT_TRUE(console.source.Start(problem)) << problem;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    auto accounted = [&] {
        return TotalCount(console.table) +
               int64_t(console.source.subscriber().Counts().eventsDropped);
    };
    EXPECT_TRUE(SpinUntil([&] { return accounted() >= sent; }));
    Wait(300);
    EXPECT_EQ(accounted(), sent);
    EXPECT_GT(console.source.subscriber().Counts().eventsDropped, 0u);
    EXPECT_NE(FleetDropsText(console.source.subscriber().Counts()).find("reports dropped"),
              std::string::npos);
    EXPECT_LE(TotalCount(console.table), int64_t(GatewayInboxShare(options)));
}

}  // namespace
}  // namespace quorrel::testing
