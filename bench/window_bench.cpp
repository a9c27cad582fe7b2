// SPDX-License-Identifier: GPL-3.0-or-later
// The window's path, offscreen: reports from a simulated scanner through the hand-over and
// the feed, with both views and the log live.
// Prints window_reports_per_s, window_sorted_searched_reports_per_s (the statistics view
// sorted by RSSI and a search text that every advertiser matches), record_row_bytes, and the
// time a sort and a search of a million record rows take.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/search_field.h"
#include "app/tests/window_under_test.h"
#include "app/view_sorting.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "live_feed.h"

namespace {

constexpr int kAdvertisers = 10'000;
constexpr int kTimedReports = 200'000;
constexpr size_t kRecordRows = 1'000'000;

std::vector<uint8_t> AdvDataFor(int i) {
    switch (i % 4) {
        case 0: {  // iBeacon
            std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
            for (int k = 0; k < 16; ++k)
                adv.push_back(static_cast<uint8_t>(i * 7 + k));
            for (uint8_t b : {0x00, 0x01, 0x00, 0x02, 0xC5})
                adv.push_back(b);
            return adv;
        }
        case 1:  // a name and a 16-bit UUID list
            return {0x02, 0x01, 0x06, 0x05, 0x09, 'T', 'a', 'g', '1', 0x03, 0x03, 0x0F, 0x18};
        case 2:  // service data
            return {0x02, 0x01, 0x06, 0x07, 0x16, 0xAA, 0xFE, 0x10, 0x20, 0x30, 0x40};
        default:  // anonymous
            return {0x02, 0x01, 0x06};
    }
}

std::vector<std::vector<uint8_t>> MakeReports(std::mt19937& random) {
    std::vector<std::vector<uint8_t>> reports;
    reports.reserve(kAdvertisers);
    for (int i = 0; i < kAdvertisers; ++i) {
        std::array<uint8_t, 6> address = {0xC0,
                                          0x11,
                                          static_cast<uint8_t>(i >> 16),
                                          static_cast<uint8_t>(i >> 8),
                                          static_cast<uint8_t>(i),
                                          0x42};
        int rssi = -40 - static_cast<int>(random() % 60);
        reports.push_back(quorrel::BuildScanReport(address, rssi, AdvDataFor(i)));
    }
    return reports;
}

double ReportsPerSecond(quorrel::bench::LiveFeed& feed, MainWindow& form,
                        const std::vector<std::vector<uint8_t>>& reports, std::mt19937& random) {
    const auto start = std::chrono::steady_clock::now();
    feed.Send(form, kTimedReports, [&](long long) -> const std::vector<uint8_t>& {
        return reports[random() % reports.size()];
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return kTimedReports / seconds;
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
    const quorrel::WindowWidgets w = quorrel::WidgetsOf(form);
    form.show();
    feed.WaitUntilListed(form);

    std::mt19937 random(7);
    const auto reports = MakeReports(random);
    feed.Send(form, static_cast<long long>(reports.size()),
              [&](long long i) -> const std::vector<uint8_t>& {
                  return reports[static_cast<size_t>(i)];
              });

    std::printf("window_reports_per_s=%.0f\n", ReportsPerSecond(feed, form, reports, random));
    std::fflush(stdout);

    w.statsView->SetSortOrder(2, Qt::AscendingOrder);
    w.edtSearch->setText(QStringLiteral("c0:11"));
    w.edtSearch->ApplyNow();
    std::printf("window_sorted_searched_reports_per_s=%.0f\n",
                ReportsPerSecond(feed, form, reports, random));
    std::fflush(stdout);
    w.statsView->SetSortOrder(-1, Qt::AscendingOrder);
    w.edtSearch->clear();

    feed.Send(form, static_cast<long long>(kRecordRows - form.session().records().size()),
              [&](long long) -> const std::vector<uint8_t>& {
                  return reports[random() % reports.size()];
              });
    const auto& records = form.session().records();
    std::printf("record_row_bytes=%.1f\n",
                static_cast<double>(records.MemoryBytes()) / static_cast<double>(records.size()));
    std::fflush(stdout);

    // What the user waits for with a million record rows: a header click, then one search
    // text (two fifths of the advertisers match), each rebuilding the record view's order.
    auto millisecondsOf = [](auto&& step) {
        const auto begin = std::chrono::steady_clock::now();
        step();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
            .count();
    };
    std::printf("record_view_sort_1m_ms=%.0f\n",
                millisecondsOf([&] { w.recordView->SetSortOrder(3, Qt::AscendingOrder); }));
    std::printf("record_view_search_1m_ms=%.0f\n", millisecondsOf([&] {
                    w.edtSearch->setText(QStringLiteral("c0:11:00:0"));
                    w.edtSearch->ApplyNow();
                }));
    return 0;
}
