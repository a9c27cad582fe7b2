// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/sim_backend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "fake_window.h"

namespace quorrel {
namespace {

constexpr int kTimeoutMs = 1000;

std::vector<uint8_t> Command(uint8_t code, uint8_t parameter) {
    std::vector<uint8_t> report(65, 0);
    report[1] = code;
    report[5] = parameter;
    return report;
}

uint32_t U32At(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
}

class SimScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Plug(SimScannerConfig(0, 1000));
        port = backend.Open(backend.Scan().at(0));
        ASSERT_TRUE(port);
    }

    int Read() { return port->Read(buffer, sizeof buffer, kTimeoutMs); }

    SimBackend backend;
    std::unique_ptr<HidPort> port;
    uint8_t buffer[66] = {};
};

TEST_F(SimScannerTest, SendsScanReportsAndAnswersTheCounterCommands) {
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(Read(), 65);
        EXPECT_EQ(buffer[0], 0) << "report ID";
        EXPECT_EQ(buffer[1], '#');
    }
    auto read = Command(0xC1, 0x00);
    ASSERT_EQ(port->Write(read.data(), read.size()), 65);
    // The reply comes before any further scan report.
    ASSERT_EQ(Read(), 65);
    EXPECT_EQ(buffer[1], 0xC1);
    EXPECT_EQ(U32At(buffer + 5), 0x0105u) << "version";
    EXPECT_EQ(U32At(buffer + 9), 10u) << "reports since the last reset";

    auto reset = Command(0xC1, 0xAA);
    ASSERT_EQ(port->Write(reset.data(), reset.size()), 65);
    ASSERT_EQ(port->Write(read.data(), read.size()), 65);
    ASSERT_EQ(Read(), 65);
    EXPECT_EQ(buffer[1], 0xC1);
    EXPECT_EQ(U32At(buffer + 9), 0u);
    EXPECT_EQ(backend.Stats("sim:scanner0").writes.size(), 3u);
}

TEST_F(SimScannerTest, ReaderFarBehindLosesAllButAKernelQueueOfReports) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(Read(), 65);
    SimDeviceStats stats = backend.Stats("sim:scanner0");
    EXPECT_GT(stats.dropped, 150u);
    EXPECT_EQ(stats.sent, stats.dropped + 1);
    EXPECT_EQ(stats.counter, stats.sent) << "lost reports were sent all the same";
}

TEST_F(SimScannerTest, UnpluggedDeviceFailsReadsAndWrites) {
    backend.Unplug("sim:scanner0");
    EXPECT_EQ(Read(), -1);
    auto read = Command(0xC1, 0x00);
    EXPECT_EQ(port->Write(read.data(), read.size()), -1);
    EXPECT_TRUE(backend.Scan().empty());
}

TEST(SimScene, EveryKindOfAdvertiserDecodes) {
    Scene scene({8, 7});
    testing::FakeWindow window;
    for (int i = 0; i < 400; ++i) {
        std::vector<uint8_t> report = scene.NextReport();
        ASSERT_EQ(report.size(), 64u);
        quorrel::ApplyDecodedReport(window, quorrel::DecodedReport(report.data(), report.size()));
    }
    ASSERT_EQ(window.addresses.size(), 8u);
    for (size_t i = 0; i < scene.advertisers().size(); ++i) {
        const SimAdvertiser& advertiser = scene.advertisers()[i];
        const auto& a = advertiser.address;
        char text[18];
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3],
                      a[4], a[5]);
        ASSERT_EQ(window.addresses.count(text), 1u) << text;
        const auto& seen = window.addresses[text];
        bool beacon = advertiser.kind == AdvertiserKind::IBeacon;
        EXPECT_EQ(seen.remark.rfind("[IBEACON] UUID:", 0) == 0, beacon) << text;
        bool named = advertiser.kind == AdvertiserKind::NamedSensor;
        EXPECT_EQ(seen.name, named ? "Sensor-" + std::to_string(i) : "") << text;
        EXPECT_GE(advertiser.rssi, -98);
        EXPECT_LE(advertiser.rssi, -35);
    }
}

}  // namespace
}  // namespace quorrel
