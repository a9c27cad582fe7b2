// SPDX-License-Identifier: GPL-3.0-or-later
// A console under attack, for the tests: a broker of the test's own, a console taking the
// fleet from it, a client that publishes whatever it likes there, and a well-behaved gateway
// whose reports show that the console still works after each hostile message.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "decode/scan_report_builder.h"
#include "decode/wall_clock.h"
#include "fleet/fleet_names.h"
#include "fleet/report_check.h"
#include "pipeline/testing/fleet_rig.h"
#include "publish/raw_report_batch.h"
#include "publish/testing/test_publisher.h"

namespace quorrel::testing {

// A scanner's report of the advertiser CA:11:00:00:00:<last>, heard now.
inline RawReport HeardNow(const std::string& scanner, uint8_t last, int rssi = -50) {
    RawReport report;
    report.source = scanner;
    report.arrivalUs = NowUs();
    const std::vector<uint8_t> bytes =
        BuildScanReport({0xCA, 0x11, 0, 0, 0, last}, rssi, {0x02, 0x01, 0x06});
    report.bytes.assign(bytes.begin(), bytes.end());
    return report;
}

// The address text of HeardNow's advertiser.
inline std::string HeardAddress(uint8_t last) {
    const uint8_t bytes[6] = {last, 0, 0, 0, 0x11, 0xCA};
    return AddressTextFromBytes(bytes);
}

inline std::string BatchOf(const std::vector<RawReport>& reports) {
    RawBatchWriter writer;
    for (const RawReport& report : reports)
        writer.Add(report);
    return writer.Take();
}

struct HostileFleet {
    // `adjust` changes the console's options (its bounds) before it starts.
    explicit HostileFleet(const std::function<void(FleetOptions&)>& adjust = {})
        : broker(BrokerSetup{}) {
        EXPECT_TRUE(broker.Start()) << broker.error();
        FleetOptions options = LocalFleetOptions(broker.port());
        if (adjust)
            adjust(options);
        console = std::make_unique<Console>(options);
        EXPECT_TRUE(console->Start());
        TestPublisher::Setup anyone;
        anyone.port = broker.port();
        publisher = std::make_unique<TestPublisher>(anyone);
        EXPECT_TRUE(publisher->Connect());
    }

    // Publishes as anyone may, and waits until the broker has it.
    void Send(const std::string& topic, const std::string& payload) {
        EXPECT_TRUE(publisher->Publish(topic, payload)) << topic.substr(0, 80);
        EXPECT_TRUE(publisher->WaitForAcknowledgements());
    }

    // A batch of one report from the well-behaved gateway "calm", sent after everything sent
    // so far: once its advertiser is in the table, the console has read all of it, and still
    // takes a sound gateway's reports.
    bool Probe() {
        const uint8_t last = static_cast<uint8_t>(0x80 + probes++ % 0x80);
        const int64_t before = CountsByAddress(console->table)[HeardAddress(last)];
        Send("fleet/calm/quorrel/reports", BatchOf({HeardNow("scanner", last)}));
        return SpinUntil(
            [&] { return CountsByAddress(console->table)[HeardAddress(last)] > before; });
    }

    FleetCounts Counts() const { return console->source.subscriber().Counts(); }

    // Nothing in the table that no radio and no clock gives, and only names that show.
    void ExpectSound() const {
        const SightingTable& table = console->table;
        const int64_t nowSeconds = NowUs() / 1'000'000;
        for (size_t i = 0; i < table.size(); ++i) {
            const SightingRecord& record = table[i];
            for (int32_t rssi : {record.lastRssi, record.minRssi, record.maxRssi}) {
                EXPECT_GE(rssi, kLowestRssi) << record.mac;
                EXPECT_LE(rssi, kHighestRssi) << record.mac;
            }
            EXPECT_GE(record.firstSeen, kEarliestArrivalUs / 1'000'000) << record.mac;
            EXPECT_LE(record.lastSeen, nowSeconds + kMostAheadUs / 1'000'000) << record.mac;
            EXPECT_GT(record.count, 0) << record.mac;
        }
        for (const SourceInfo& source : console->pipeline.feed().sources()) {
            const size_t slash = source.name.find('/');
            EXPECT_EQ(GatewayNameProblem(source.name.substr(0, slash)), "") << source.name;
            if (slash != std::string::npos) {
                EXPECT_EQ(ScannerNameProblem(source.name.substr(slash + 1)), "") << source.name;
            }
        }
    }

    TestBroker broker;
    std::unique_ptr<Console> console;
    std::unique_ptr<TestPublisher> publisher;
    int probes = 0;
};

}  // namespace quorrel::testing
