// SPDX-License-Identifier: GPL-3.0-or-later
// The window's path, offscreen, with an advertiser's detail window open: reports of a simulated
// scanner from 10,000 advertisers, one in four of them from the advertiser the detail
// window follows, which refreshes its tree, labels and chart ten times a second meanwhile.
// Prints window_reports_per_s_detail_open (compare window_reports_per_s of the window bench)
// and detail_chart_points (every report of the busy advertiser is a point).
#include <qcustomplot.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/advertiser_detail_opener.h"
#include "app/advertiser_detail_window.h"
#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "decode/scan_report_builder.h"
#include "live_feed.h"

namespace {

constexpr int kAdvertisers = 10'000;
constexpr int kTimedReports = 200'000;
constexpr int kBusyEvery = 4;  // one report in four is the busy advertiser's

std::vector<uint8_t> Beacon(int i) {
    std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
    for (int k = 0; k < 16; ++k)
        adv.push_back(static_cast<uint8_t>(i * 7 + k));
    for (uint8_t b : {0x00, 0x01, 0x00, 0x02, 0xC5})
        adv.push_back(b);
    return adv;
}

std::array<uint8_t, 6> AddressOf(int i) {
    return {0xC0,
            0x11,
            static_cast<uint8_t>(i >> 16),
            static_cast<uint8_t>(i >> 8),
            static_cast<uint8_t>(i),
            0x42};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuorrelApplication app(argc, argv);
    quorrel::SystemClock clock;
    quorrel::SightingTable table;
    quorrel::bench::LiveFeed feed;
    quorrel::testing::WindowUnderTest form(table, clock, feed.MakeController());
    form.show();
    feed.WaitUntilListed(form);

    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> reports;
    for (int i = 0; i < kAdvertisers; ++i)
        reports.push_back(
            quorrel::BuildScanReport(AddressOf(i), -40 - int(random() % 60), Beacon(i)));
    // The busy advertiser's reports, its RSSI wandering.
    std::vector<std::vector<uint8_t>> busy;
    for (int rssi = -90; rssi < -40; ++rssi)
        busy.push_back(quorrel::BuildScanReport(AddressOf(0), rssi, Beacon(0)));
    feed.Send(form, static_cast<long long>(reports.size()),
              [&](long long i) -> const std::vector<uint8_t>& {
                  return reports[static_cast<size_t>(i)];
              });

    // With an argument "closed" the same run goes without the window, for comparison.
    const bool open = argc < 2 || std::string(argv[1]) != "closed";
    auto* opener = form.findChild<quorrel::AdvertiserDetailOpener*>();
    quorrel::AdvertiserDetailWindow* window =
        open ? opener->Open(QStringLiteral("C0:11:00:00:00:42")) : nullptr;
    QCoreApplication::processEvents();

    const auto start = std::chrono::steady_clock::now();
    feed.Send(form, kTimedReports, [&](long long i) -> const std::vector<uint8_t>& {
        return i % kBusyEvery == 0 ? busy[random() % busy.size()]
                                   : reports[random() % reports.size()];
    });
    if (window)
        window->Refresh();
    QCoreApplication::processEvents();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!window) {
        std::printf("window_reports_per_s_detail_closed=%.0f\n", kTimedReports / seconds);
        return 0;
    }
    std::printf("window_reports_per_s_detail_open=%.0f\n", kTimedReports / seconds);
    // Read from the chart as drawn: every report of the busy advertiser is a point.
    std::printf("detail_chart_points=%d\n",
                window->findChild<QCPGraph*>(QStringLiteral("reportPointsGraph"))->dataCount());
    return 0;
}
