// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/pipeline.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <map>
#include <string>

#include "decode/scan_report_builder.h"
#include "decode/wall_clock.h"
#include "device/sim_backend.h"
#include "device/tests/event_loop.h"
#include "feed/bounded_queue_worker.h"
#include "private_bus.h"
#include "sightings/testing/quiet_frontend.h"

namespace quorrel {
namespace {

using testing::RunFor;
using testing::RunUntil;

// Counts the scan reports of each source, and keeps the arrival times' range.
class CountingTap : public ReportTap {
public:
    std::map<std::string, uint64_t> scansByPath;
    int64_t earliestUs = INT64_MAX;
    int64_t latestUs = 0;
    void OnReport(const FeedReport& report, const DecodedReport& decoded) override {
        if (decoded.IsScan())
            ++scansByPath[report.source->path];
        earliestUs = std::min(earliestUs, report.arrivalUs);
        latestUs = std::max(latestUs, report.arrivalUs);
    }
    TapCounts Counts() const override { return {"counting", 0, 0}; }
};

struct SimPipeline {
    QuietFrontend frontend;
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline{frontend, clock, table};
    ListBoxModel listBox;
    SimBackend* sim = nullptr;

    SimPipeline() {
        auto backend = std::make_unique<SimBackend>();
        sim = backend.get();
        pipeline.AttachScanners(std::make_unique<HidController>(std::move(backend)), listBox);
    }
};

TEST(Pipeline, EveryReportOfEveryScannerReachesATapWhicheverIsSelected) {
    SimPipeline rig;
    auto& tap = rig.pipeline.Add<CountingTap>();
    int64_t startUs = NowUs();
    for (int i = 0; i < 4; ++i)
        rig.sim->Plug(SimScannerConfig(i, 300, 20));
    ASSERT_TRUE(RunUntil([&] { return rig.listBox.Count() == 4; }));
    RunFor(400);
    // Another scanner selected, as a click on the list does: all four still arrive.
    rig.listBox.SetItemIndex(2);
    rig.pipeline.scanners()->LogSelected();
    rig.pipeline.scanners()->ListenToSelected();
    RunFor(400);
    rig.sim->StopSending();
    RunFor(200);
    uint64_t total = 0;
    for (const std::string& path : rig.sim->Paths()) {
        SimDeviceStats stats = rig.sim->Stats(path);
        EXPECT_GT(stats.sent, 50u) << path;
        EXPECT_EQ(tap.scansByPath[path], stats.sent - stats.dropped) << path;
        total += tap.scansByPath[path];
    }
    EXPECT_EQ(rig.pipeline.session().records().size(), total);
    // Stamped by the readers as the reports came, not by whoever handled them later.
    EXPECT_GE(tap.earliestUs, startUs);
    EXPECT_LE(tap.latestUs, NowUs());
    ASSERT_EQ(rig.pipeline.feed().sources().size(), 4u);
    EXPECT_EQ(rig.pipeline.feed().sources()[0].name, "Device VID=0AB6 PID=0165");
}

// A tap that does slow work on its own thread costs the feed nothing and loses nothing while
// its queue holds.
class SlowTap : public ReportTap {
public:
    SlowTap()
        : worker_(100000, [this](std::vector<int>& batch) {
              for (size_t i = 0; i < batch.size(); ++i)
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              done_ += batch.size();
          }) {}
    void OnReport(const FeedReport&, const DecodedReport&) override { worker_.Push(1); }
    TapCounts Counts() const override { return {"slow", worker_.accepted(), worker_.dropped()}; }
    void Flush() { worker_.Flush(); }
    std::atomic<uint64_t> done_{0};

private:
    BoundedQueueWorker<int> worker_;
};

TEST(Pipeline, SlowTapOnItsOwnThreadLosesNothing) {
    SimPipeline rig;
    auto& tap = rig.pipeline.Add<SlowTap>();
    for (int i = 0; i < 2; ++i)
        rig.sim->Plug(SimScannerConfig(i, 500, 20));
    RunFor(800);
    rig.sim->StopSending();
    RunFor(200);
    tap.Flush();
    uint64_t sent = 0;
    for (const std::string& path : rig.sim->Paths())
        sent += rig.sim->Stats(path).sent - rig.sim->Stats(path).dropped;
    TapCounts counts = rig.pipeline.feed().Counts().at(0);
    EXPECT_EQ(counts.dropped, 0u);
    EXPECT_EQ(tap.done_.load(), sent);
}

TEST(Pipeline, StopReceivingIsAskedOnceForEveryRoute) {
    SimPipeline rig;
    auto& tap = rig.pipeline.Add<CountingTap>();
    rig.frontend.stop = true;
    for (int i = 0; i < 2; ++i)
        rig.sim->Plug(SimScannerConfig(i, 200, 5));
    RunFor(300);
    EXPECT_TRUE(tap.scansByPath.empty());
    EXPECT_EQ(rig.pipeline.session().records().size(), 0u);
}

TEST(Pipeline, InputReportsTakeTheirOwnTimeOrTheClocks) {
    QuietFrontend frontend;
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline(frontend, clock, table);
    std::vector<uint8_t> scan = BuildScanReport({1, 2, 3, 4, 5, 6}, -50, {});
    pipeline.feed().Push({&pipeline.InputSource(), 1617955503045000, 0, scan.data(), scan.size()});
    int64_t beforeMs = clock.NowMs();
    pipeline.feed().Push(
        {&pipeline.InputSource(), pipeline.ArrivalNowUs(), 0, scan.data(), scan.size()});
    ASSERT_EQ(pipeline.session().records().size(), 2u);
    EXPECT_EQ(pipeline.session().records()[0].timeMs, 1617955503045);
    EXPECT_GE(pipeline.session().records()[1].timeMs, beforeMs);
}

// A pipeline made without a frontend takes its controls' state as pushed, from the next
// report on, and keeps what it said until someone subscribes to its log.
TEST(Pipeline, RelayTakesPushedStateAndHoldsTheLogUntilSubscribed) {
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline(clock, table);
    FrontendRelay& relay = pipeline.relay();
    std::vector<uint8_t> scan = BuildScanReport({1, 2, 3, 4, 5, 6}, -50, {});
    auto push = [&] {
        pipeline.feed().Push({&pipeline.InputSource(), 0, 0, scan.data(), scan.size()});
    };
    pipeline.LogText("before anyone listened");
    relay.SetShowPackets(true);
    push();
    int alarms = 0;
    relay.SubscribeAlarm([&] { ++alarms; });
    std::vector<std::string> log;
    relay.SubscribeLog([&](const std::string& line) { log.push_back(line); }, [&] { log.clear(); });
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "before anyone listened");
    const size_t heldLines = log.size();

    relay.SetShowPackets(false);
    push();
    EXPECT_EQ(log.size(), heldLines);  // no dump without 显示报文
    EXPECT_EQ(alarms, 1);

    FilterTexts filter;
    filter.enabled = true;
    filter.rssi = "-40";
    relay.SetFilterTexts(filter);
    push();
    relay.SetStopReceiving(true);
    push();
    EXPECT_EQ(pipeline.session().records().size(), 2u);  // filtered, then dropped
    EXPECT_EQ(pipeline.feed().stopped(), 1u);
    EXPECT_EQ(alarms, 2);  // every report taken, filtered or not, raises it
    pipeline.ClearMemo();
    EXPECT_TRUE(log.empty());
}

// The computer's adapter beside a simulated scanner: both in the one list, the adapter's
// adverts in the feed as a source of its own kind and in the table.
TEST(Pipeline, AdapterAdvertsGoThroughTheFeedBesideTheScanners) {
    testing::PrivateBus bus;
    ASSERT_TRUE(bus.StartBluez());
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    SimPipeline rig;
    rig.pipeline.AttachAdapters(bus.address(), rig.listBox);
    auto& tap = rig.pipeline.Add<CountingTap>();
    rig.sim->Plug(SimScannerConfig(0, 50, 2));
    ASSERT_TRUE(RunUntil([&] { return rig.listBox.Count() == 2; }));
    EXPECT_EQ(rig.listBox.ItemText(0), "Device VID=0AB6 PID=0165");
    EXPECT_EQ(rig.listBox.ItemText(1), "Adapter hci0 00:01:02:03:04:05");
    EXPECT_EQ(rig.listBox.ItemIndex(), 0);

    QString device = bus.AddDevice(QStringLiteral("hci0"), QStringLiteral("C0:FF:EE:00:00:01"),
                                   QStringLiteral("Kettle"));
    bus.EmitPropertiesChanged(device, QStringLiteral("org.bluez.Device1"),
                              {{QStringLiteral("RSSI"), QVariant::fromValue<qint16>(-42)}});
    const std::string path = "/org/bluez/hci0";
    ASSERT_TRUE(RunUntil([&] { return tap.scansByPath[path] == 2; }));
    const SourceInfo* adapter = nullptr;
    for (const SourceInfo& source : rig.pipeline.feed().sources()) {
        if (source.path == path)
            adapter = &source;
    }
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->kind, SourceKind::kAdapter);
    EXPECT_EQ(adapter->name, "Adapter hci0 00:01:02:03:04:05");
    const SightingTable& table = rig.pipeline.session().table();
    std::optional<size_t> row = table.Find("C0:FF:EE:00:00:01");
    ASSERT_TRUE(row);
    EXPECT_EQ(table[*row].count, 2);
    EXPECT_EQ(table[*row].lastRssi, -42);
    EXPECT_STREQ(table[*row].name, "Kettle");
    // Stopping takes the adapter's entry out; the scanner's stays, as it always has.
    rig.pipeline.StopScanners();
    EXPECT_EQ(rig.listBox.Count(), 1);
}

}  // namespace
}  // namespace quorrel

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
