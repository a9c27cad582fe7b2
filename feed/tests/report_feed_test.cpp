// SPDX-License-Identifier: GPL-3.0-or-later
#include "feed/report_feed.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "decode/scan_report_builder.h"
#include "dissect/report_analysis.h"
#include "sightings/testing/manual_clock.h"

namespace quorrel {
namespace {

using Bytes = std::vector<uint8_t>;

class LoggingFrontend : public Frontend {
public:
    bool stop = false;
    bool show = false;
    FilterTexts texts;
    std::vector<std::string> logs;
    int alarms = 0;

    bool StopReceiving() override { return stop; }
    bool ShowPackets() override { return show; }
    const FilterTexts& ReadFilterTexts() override { return texts; }
    void LogText(const std::string& text) override { logs.push_back(text); }
    void RaiseSightingAlarm() override { ++alarms; }
};

// Remembers what each report looked like to a tap, and how big the table was by then.
class RecordingTap : public ReportTap {
public:
    explicit RecordingTap(const SightingsSession& session) : session_(session) {}
    struct Seen {
        uint32_t source;
        int64_t arrivalUs;
        uint8_t reportId;
        Bytes bytes;
        bool scan;
        std::string address;
        Bytes advData;
        size_t tableSize;
    };
    std::vector<Seen> seen;

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override {
        seen.push_back({report.source->id, report.arrivalUs, report.reportId,
                        Bytes(report.data, report.data + report.size), decoded.IsScan(),
                        decoded.frame.addressText,
                        Bytes(decoded.AdvData(), decoded.AdvData() + decoded.AdvDataSize()),
                        session_.table().size()});
    }
    TapCounts Counts() const override { return {"recording", seen.size(), 0}; }

private:
    const SightingsSession& session_;
};

const std::array<uint8_t, 6> kA = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};
const Bytes kNamedTag = {0x04, 0x09, 'T', 'a', 'g'};

class FeedTest : public ::testing::Test {
protected:
    LoggingFrontend frontend;
    // Its wall time and its steady time move apart, as the test sets them.
    ManualClock clock{1000, ManualClock::Steady::kOwn};
    SightingsSession session{frontend, clock};
    ReportFeed feed{session, [this] { return frontend.stop; }};
    const SourceInfo& scanner = feed.Source(SourceKind::kScanner, "Device", "/dev/hidraw3");

    void Push(const Bytes& bytes, int64_t arrivalUs, uint8_t reportId = 0) {
        FeedReport report;
        report.source = &scanner;
        report.arrivalUs = arrivalUs;
        report.reportId = reportId;
        report.data = bytes.data();
        report.size = bytes.size();
        feed.Push(report);
    }
};

// Hears which advertisers were forgotten, and when.
class ForgettingTap : public ReportTap {
public:
    explicit ForgettingTap(const SightingsSession& session) : session_(session) {}
    std::vector<std::string> forgotten;
    size_t statsRowsThen = 0;
    void OnReport(const FeedReport&, const DecodedReport&) override {}
    void OnForgotten(const std::vector<std::string>& addresses) override {
        forgotten.insert(forgotten.end(), addresses.begin(), addresses.end());
        statsRowsThen = session_.statsRows().size();
    }
    TapCounts Counts() const override { return {"forgetting", 0, 0}; }

private:
    const SightingsSession& session_;
};

// Forgetting goes by the reports' own times: A is heard once, B every 100 s, and A leaves
// within a minute after its hour has passed, from the table, the statistics rows and every tap.
// Without a time set, nobody ever leaves.
TEST_F(FeedTest, AdvertisersUnheardForTheirTimeLeaveTableRowsAndTaps) {
    const std::array<uint8_t, 6> kB = {1, 2, 3, 4, 5, 6};
    const int64_t start = 1'800'000'000'000'000;
    for (int64_t forgetAfter : {int64_t{3600}, int64_t{0}}) {
        SCOPED_TRACE(forgetAfter);
        session.ClearSightings();
        ForgettingTap tap(session);
        feed.AddTap(&tap);
        feed.SetForgetAfter(forgetAfter);
        clock.nowMs = start / 1000 + 7200'000;  // the wall clock is later still
        Push(BuildScanReport(kA, -60, {}), start);
        int64_t forgottenAtUs = 0;
        for (int64_t t = start + 10'000'000; t <= start + 3800'000'000; t += 100'000'000) {
            Push(BuildScanReport(kB, -60, {}), t);
            if (forgottenAtUs == 0 && !tap.forgotten.empty())
                forgottenAtUs = t;
        }
        feed.RemoveTap(&tap);
        if (forgetAfter == 0) {
            EXPECT_TRUE(tap.forgotten.empty());
            EXPECT_EQ(session.table().size(), 2u);
            continue;
        }
        EXPECT_EQ(tap.forgotten, std::vector<std::string>{"6B:CD:FE:4D:AB:10"});
        EXPECT_GT(forgottenAtUs, start + 3600'000'000);
        EXPECT_LE(forgottenAtUs, start + 3600'000'000 + 60'000'000 + 100'000'000);
        ASSERT_EQ(session.table().size(), 1u);
        EXPECT_STREQ(session.table()[0].mac, "01:02:03:04:05:06");
        EXPECT_EQ(tap.statsRowsThen, 1u);  // rebuilt before the taps hear of it
        EXPECT_EQ(session.statsRows().RecordAt(0), 0u);
        EXPECT_EQ(feed.forgotten(), 1u);
    }
}

// While no report comes, the program's timer still forgets: the clock moves on with the
// steady clock from the latest report's time.
TEST_F(FeedTest, ForgettingGoesOnWhileNoReportComes) {
    ForgettingTap tap(session);
    feed.AddTap(&tap);
    feed.SetForgetAfter(60);
    const int64_t start = 1'800'000'000'000'000;
    clock.nowMs = start / 1000;
    Push(BuildScanReport(kA, -60, {}), start);
    clock.steadyUs += 59'000'000;
    feed.ForgetUnheard();
    EXPECT_EQ(session.table().size(), 1u);
    clock.steadyUs += 2'000'000;
    feed.ForgetUnheard();
    EXPECT_EQ(session.table().size(), 0u);
    EXPECT_EQ(tap.forgotten.size(), 1u);
}

TEST_F(FeedTest, SourcesAreMadeOnceAndNumberedInOrder) {
    const SourceInfo& again = feed.Source(SourceKind::kScanner, "Device", "/dev/hidraw3");
    const SourceInfo& other = feed.Source(SourceKind::kReplay, "a.pcapng", "/tmp/a.pcapng");
    EXPECT_EQ(&again, &scanner);
    EXPECT_EQ(scanner.id, 0u);
    EXPECT_EQ(other.id, 1u);
    EXPECT_EQ(feed.sources().size(), 2u);
}

// The earliest and latest times a capture file may claim go through, rounded down, with
// forgetting on (the sanitizer build would catch an overflow).
TEST_F(FeedTest, TheExtremeTimesAreTakenWithoutOverflow) {
    feed.SetForgetAfter(60);
    for (int64_t time : {INT64_MIN, int64_t{-1}, INT64_MAX}) {
        session.ClearRecordRows();
        Push(BuildScanReport(kA, -60, {}), time);
        ASSERT_EQ(session.records().size(), 1u);
        EXPECT_EQ(session.records()[0].timeMs, time / 1000 - (time % 1000 < 0 ? 1 : 0));
    }
    feed.ForgetUnheard();
}

TEST_F(FeedTest, ReportCarriesItsArrivalTimeIntoTheTableAndTheRecordRows) {
    clock.nowMs = 5;  // must not be used: the report brings its own time
    Push(BuildScanReport(kA, -60, kNamedTag), 1617955503045999);
    ASSERT_EQ(session.records().size(), 1u);
    EXPECT_EQ(session.records()[0].timeMs, 1617955503045);
    EXPECT_EQ(session.table()[0].lastSeen, 1617955503);
    EXPECT_STREQ(session.table()[0].name, "Tag");
}

TEST_F(FeedTest, TapSeesRawAndDecodedReportAfterTheTableTookIt) {
    RecordingTap tap(session);
    feed.AddTap(&tap);
    Bytes scan = BuildScanReport(kA, -60, kNamedTag);
    Bytes reply(64, 0);
    reply[0] = 0xC1;
    Push(scan, 1000, 0);
    Push(reply, 2000, 7);
    ASSERT_EQ(tap.seen.size(), 2u);
    EXPECT_EQ(tap.seen[0].bytes, scan);
    EXPECT_TRUE(tap.seen[0].scan);
    EXPECT_EQ(tap.seen[0].address, "6B:CD:FE:4D:AB:10");
    EXPECT_EQ(tap.seen[0].advData, kNamedTag);
    EXPECT_EQ(tap.seen[0].tableSize, 1u);
    EXPECT_EQ(tap.seen[1].reportId, 7);
    EXPECT_FALSE(tap.seen[1].scan);
    EXPECT_TRUE(tap.seen[1].advData.empty());
    EXPECT_EQ(feed.Counts().at(0).seen, 2u);

    feed.RemoveTap(&tap);
    Push(scan, 3000);
    EXPECT_EQ(tap.seen.size(), 2u);
}

TEST_F(FeedTest, StopReceivingDropsTheReportForSessionAndTapsAlike) {
    RecordingTap tap(session);
    feed.AddTap(&tap);
    frontend.show = true;
    frontend.stop = true;
    // A scan report, a reply and an empty report: none reaches the session, its log or a tap.
    for (const Bytes& report : {BuildScanReport(kA, -60, {}), Bytes{0xC1, 0, 0, 0, 1}, Bytes{}})
        Push(report, 1000);
    EXPECT_EQ(frontend.alarms, 0);
    EXPECT_TRUE(frontend.logs.empty());
    EXPECT_TRUE(tap.seen.empty());
    EXPECT_EQ(feed.stopped(), 3u);
    frontend.stop = false;
    Push(BuildScanReport(kA, -60, {}), 1000);
    EXPECT_EQ(tap.seen.size(), 1u);
    EXPECT_EQ(feed.taken(), 1u);
}

TEST_F(FeedTest, AdvertisingDataIsCutAtTheEndOfTheReport) {
    // ADVLEN claims more bytes than the 64-byte report holds.
    std::string header = "#|6B:CD:FE:4D:AB:10|-60|200";
    Bytes lying(header.begin(), header.end());
    lying.push_back(0);
    lying.resize(64, 0x22);
    DecodedReport odd(lying.data(), lying.size());
    EXPECT_EQ(odd.frame.advLen, 200);
    EXPECT_EQ(odd.AdvDataSize(), 64 - odd.frame.advDataOffset);
}

// Asks for the report's dissection and keeps where it was and what it held.
class DissectionTap : public ReportTap {
public:
    std::vector<const Dissection*> trees;
    std::vector<size_t> structures;
    void OnReport(const FeedReport&, const DecodedReport& decoded) override {
        const Dissection& tree = DissectionOf(decoded);
        trees.push_back(&tree);
        structures.push_back(tree.structures.size());
    }
    TapCounts Counts() const override { return {"dissection", trees.size(), 0}; }
};

// Every tap reads the one tree the feed made of a report, and the next report's tree is
// that report's, not the last one's left over.
TEST_F(FeedTest, TapsShareOneDissectionMadeForEachReport) {
    DissectionTap first;
    DissectionTap second;
    feed.AddTap(&first);
    feed.AddTap(&second);
    Push(BuildScanReport(kA, -60, {0x02, 0x01, 0x06, 0x04, 0x09, 'T', 'a', 'g'}), 1000);
    Push(BuildScanReport(kA, -60, kNamedTag), 2000);
    Bytes reply(64, 0);
    reply[0] = 0xC1;
    Push(reply, 3000);
    EXPECT_EQ(first.trees, second.trees);
    EXPECT_EQ(first.structures, (std::vector<size_t>{2, 1, 0}));
    EXPECT_EQ(second.structures, first.structures);

    // A report decoded outside the feed gets an analysis of its own.
    const Bytes scan = BuildScanReport(kA, -60, kNamedTag);
    DecodedReport alone(scan.data(), scan.size());
    EXPECT_EQ(&DissectionOf(alone), &DissectionOf(alone));
    EXPECT_EQ(DissectionOf(alone).structures.size(), 1u);
}

// The feed makes the very calls a plain decoding makes, on random and odd reports alike.
TEST(FeedEquivalence, SameLogTableAndRowsAsAPlainDecoding) {
    std::mt19937 random(7);
    std::vector<Bytes> reports;
    for (int i = 0; i < 3000; ++i) {
        Bytes report;
        switch (random() % 4) {
            case 0: {
                std::array<uint8_t, 6> address{};
                address[0] = uint8_t(random() % 40);
                Bytes adv(random() % 40);
                for (auto& b : adv)
                    b = uint8_t(random() % 4 == 0 ? random() % 0x20 : random());
                report = BuildScanReport(address, -int(random() % 100), adv);
                break;
            }
            case 1:
                report.resize(random() % 80);
                for (auto& b : report)
                    b = uint8_t(random());
                if (!report.empty())
                    report[0] = '#';
                break;
            default:
                report.resize(random() % 70);
                for (auto& b : report)
                    b = uint8_t(random());
        }
        reports.push_back(report);
    }
    LoggingFrontend direct, fed;
    direct.show = fed.show = true;
    direct.texts.enabled = fed.texts.enabled = true;
    direct.texts.rssi = fed.texts.rssi = "-50";
    // Its wall time and its steady time move apart, as the test sets them.
    ManualClock clock{1000, ManualClock::Steady::kOwn};
    SightingsSession directSession(direct, clock), fedSession(fed, clock);
    ReportFeed feed(fedSession, [] { return false; });
    const SourceInfo& source = feed.Source(SourceKind::kInput, "input", "");
    for (const Bytes& report : reports) {
        ApplyDecodedReport(directSession, DecodedReport(report.data(), report.size()));
        FeedReport pushed;
        pushed.source = &source;
        pushed.arrivalUs = clock.nowMs * 1000;
        pushed.data = report.data();
        pushed.size = report.size();
        feed.Push(pushed);
    }
    EXPECT_EQ(direct.logs, fed.logs);
    EXPECT_EQ(direct.alarms, fed.alarms);
    ASSERT_EQ(directSession.table().size(), fedSession.table().size());
    for (size_t i = 0; i < directSession.table().size(); ++i) {
        const SightingRecord& a = directSession.table()[i];
        const SightingRecord& b = fedSession.table()[i];
        EXPECT_STREQ(a.mac, b.mac);
        EXPECT_STREQ(a.name, b.name);
        EXPECT_STREQ(a.remark, b.remark);
        EXPECT_EQ(a.count, b.count);
        EXPECT_EQ(a.minRssi, b.minRssi);
        EXPECT_EQ(a.maxRssi, b.maxRssi);
    }
    EXPECT_EQ(directSession.records().size(), fedSession.records().size());
    EXPECT_EQ(directSession.statsRows().size(), fedSession.statsRows().size());
}

}  // namespace
}  // namespace quorrel
