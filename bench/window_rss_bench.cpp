// SPDX-License-Identifier: GPL-3.0-or-later
// The window's memory over a long run, offscreen, with its default bounds: 10,000,000 scan
// reports from 10,000 advertisers sent by a simulated scanner through the hand-over and the
// feed, both views and the log live. Prints window_rss_mb_10m_reports, the resident memory of
// the whole process at the end (the record view then holds its newest rows up to its bound).
// Then 显示报文 is ticked and the reports go on, each dumped into the log: the log empties
// itself at its line bound, so nothing should grow. Prints window_show_packets_reports_per_s
// and window_show_packets_rss_growth_mb, what the resident memory grew over the last four
// fifths of that run.
//
// Usage: quorrel-bench-window-rss [REPORTS [SHOW_PACKETS_REPORTS]]
#include <QCheckBox>
#include <QCoreApplication>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "live_feed.h"

namespace {

constexpr int kAdvertisers = 10'000;

double ResidentMb() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The soak's mix: iBeacons, named tags, service data and anonymous advertisers.
std::vector<uint8_t> AdvDataFor(int i) {
    switch (i % 4) {
        case 0: {
            std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
            for (int k = 0; k < 16; ++k)
                adv.push_back(static_cast<uint8_t>(i * 7 + k));
            for (uint8_t b : {0x00, 0x01, 0x00, 0x02, 0xC5})
                adv.push_back(b);
            return adv;
        }
        case 1: {
            std::string name = "Tag" + std::to_string(i);
            std::vector<uint8_t> adv = {0x02, 0x01, 0x06, uint8_t(name.size() + 1), 0x09};
            adv.insert(adv.end(), name.begin(), name.end());
            for (uint8_t b : {0x03, 0x03, 0x0F, 0x18})
                adv.push_back(b);
            return adv;
        }
        case 2:
            return {0x02, 0x01, 0x06, 0x07, 0x16, 0xAA, 0xFE, 0x10, 0x20, 0x30, 0x40};
        default:
            return {0x02, 0x01, 0x06};
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const long long total = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    const long long showPackets = argc > 2 ? std::atoll(argv[2]) : 200'000;
    QuorrelApplication app(argc, argv);
    quorrel::SystemClock clock;
    quorrel::SightingTable table;
    quorrel::bench::LiveFeed feed;
    quorrel::testing::WindowUnderTest form(table, clock, feed.MakeController());
    form.show();
    feed.WaitUntilListed(form);

    std::mt19937 random(11);
    std::vector<std::vector<uint8_t>> reports;
    for (int i = 0; i < kAdvertisers; ++i) {
        const std::array<uint8_t, 6> address = {0xC0,
                                                0x11,
                                                static_cast<uint8_t>(i >> 16),
                                                static_cast<uint8_t>(i >> 8),
                                                static_cast<uint8_t>(i),
                                                0x42};
        reports.push_back(quorrel::BuildScanReport(address, -40 - static_cast<int>(random() % 60),
                                                   AdvDataFor(i)));
    }
    auto next = [&](long long) -> const std::vector<uint8_t>& {
        return reports[random() % reports.size()];
    };

    feed.Send(form, total, next);
    std::printf("window_rss_mb_%lldm_reports=%.0f\n", total / 1'000'000, ResidentMb());
    std::printf("window_record_rows_kept=%zu\n", form.session().records().size());
    std::fflush(stdout);

    if (showPackets <= 0)
        return 0;
    quorrel::WidgetsOf(form).chkshowpkg->setChecked(true);
    const long long warmUp = showPackets / 5;
    feed.Send(form, warmUp, next);
    const double before = ResidentMb();
    const auto start = std::chrono::steady_clock::now();
    feed.Send(form, showPackets - warmUp, next);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("window_show_packets_reports_per_s=%.0f\n",
                static_cast<double>(showPackets - warmUp) / seconds);
    std::printf("window_show_packets_rss_growth_mb=%.1f\n", ResidentMb() - before);
    return 0;
}
