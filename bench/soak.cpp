// SPDX-License-Identifier: GPL-3.0-or-later
// A long run of the window's whole path, offscreen: scan reports from 10,000 advertisers and
// counter replies sent by a simulated scanner through the hand-over and the feed, both views and
// the log refreshed on their own timers, with the window's default bounds. At the end it checks
// that every report was counted, that the record view holds the newest rows up to its bound
// and numbers them on from the rows that left, and that the memory the run added is what the
// data kept needs:
//     records x sizeof(SightingRecord) + record rows kept x sizeof(RecordRow)
//     + the record view's header entries + the log's bound
// within 10% (see HeaderEntries for what Qt's header keeps). Prints soak_reports,
// soak_record_rows_kept, soak_rss_mb (the resident memory the run added), soak_expected_mb and
// soak_seconds; exits 1 when a check fails.
//
// Usage: quorrel-soak [REPORTS] [--no-memory-check]  (the second for sanitizer builds, whose
// shadow memory and quarantine make resident memory meaningless).
#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/log_panel.h"
#include "app/main_window.h"
#include "app/models/record_table_model.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "decode/scan_report_builder.h"
#include "live_feed.h"

namespace {

constexpr int kAdvertisers = 10'000;
constexpr int kReplyEvery = 1000;  // now and then a counter reply, which logs two lines
// Qt's table header keeps an entry for every row of the record view (its section size and
// flags, in a QList): 8 bytes an entry in Qt 6.4, as a heap profile of this run shows.
constexpr double kViewBytesPerEntry = 8;

// The header's entries that are resident. While rows are only added, the pages of the list's
// room beyond its rows stay untouched. Once the view is at its bound, rows leave at the front
// as many come at the end: the list then slides through all of its room, and it moves its
// entries back to its start only while they fill less than two thirds of it, growing it (to
// a power of two) otherwise. All of a room of at least 1.5 times the rows is then resident.
double HeaderEntries(size_t rows, bool rowsLeft) {
    if (!rowsLeft)
        return static_cast<double>(rows);
    double room = 1;
    while (room <= 1.5 * static_cast<double>(rows))
        room *= 2;
    return room;
}

// What the memo may hold at most: its line bound, each line up to 256 UTF-16 characters,
// twice over for the text layout the widget keeps beside the text.
constexpr double kLogBoundBytes = quorrel::LogPanel::kMaxLines * 256.0 * 2 * 2;

double ResidentBytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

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
        case 1: {  // a name of its own and a 16-bit UUID list
            std::string name = "Tag" + std::to_string(i);
            std::vector<uint8_t> adv = {0x02, 0x01, 0x06, uint8_t(name.size() + 1), 0x09};
            adv.insert(adv.end(), name.begin(), name.end());
            for (uint8_t b : {0x03, 0x03, 0x0F, 0x18})
                adv.push_back(b);
            return adv;
        }
        case 2:  // service data
            return {0x02, 0x01, 0x06, 0x07, 0x16, 0xAA, 0xFE, 0x10, 0x20, 0x30, 0x40};
        default:  // anonymous
            return {0x02, 0x01, 0x06};
    }
}

std::vector<uint8_t> CounterReply(uint32_t count) {
    std::vector<uint8_t> reply(64, 0);
    reply[0] = 0xC1;
    reply[4] = 0x05;
    reply[5] = 0x01;
    std::memcpy(&reply[8], &count, sizeof count);
    return reply;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    long long total = 10'000'000;
    bool memoryCheck = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-memory-check") == 0) {
            memoryCheck = false;
        } else {
            total = std::atoll(argv[i]);
        }
    }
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
        std::array<uint8_t, 6> address = {0xC0,
                                          0x11,
                                          static_cast<uint8_t>(i >> 16),
                                          static_cast<uint8_t>(i >> 8),
                                          static_cast<uint8_t>(i),
                                          0x42};
        int rssi = -40 - static_cast<int>(random() % 60);
        reports.push_back(quorrel::BuildScanReport(address, rssi, AdvDataFor(i)));
    }
    QCoreApplication::processEvents();
    const double baseBytes = ResidentBytes();

    const auto start = std::chrono::steady_clock::now();
    long long scanReports = 0;
    feed.Send(form, total, [&](long long i) {
        if (i % kReplyEvery == kReplyEvery - 1)
            return CounterReply(static_cast<uint32_t>(i));
        ++scanReports;
        return reports[random() % reports.size()];
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const auto& records = form.session().records();
    long long counted = 0;
    for (size_t i = 0; i < table.size(); ++i)
        counted += table[i].count;
    const double addedBytes = ResidentBytes() - baseBytes;
    const double expectedBytes =
        static_cast<double>(table.size()) * sizeof(quorrel::SightingRecord) +
        static_cast<double>(records.size()) * sizeof(quorrel::RecordRow) +
        HeaderEntries(records.size(), records.dropped() > 0) * kViewBytesPerEntry + kLogBoundBytes;
    const double mb = 1024.0 * 1024.0;
    std::printf("soak_reports=%lld\n", total);
    std::printf("soak_record_rows_kept=%zu\n", records.size());
    std::printf("soak_rss_mb=%.0f\n", addedBytes / mb);
    std::printf("soak_expected_mb=%.0f\n", expectedBytes / mb);
    std::printf("soak_base_rss_mb=%.0f\n", baseBytes / mb);
    std::printf("soak_seconds=%.1f\n", seconds);
    std::printf("soak_reports_per_s=%.0f\n", static_cast<double>(total) / seconds);

    int failures = 0;
    const long long kept = std::min(scanReports, static_cast<long long>(records.capacity()));
    if (counted != scanReports || static_cast<long long>(records.size()) != kept ||
        static_cast<long long>(records.dropped()) != scanReports - kept ||
        form.recordModel().rowCount() != static_cast<int>(records.size()) ||
        form.recordModel().FirstId() != records.dropped() ||
        table.size() != static_cast<size_t>(kAdvertisers)) {
        std::fprintf(stderr,
                     "soak: reports lost: %lld scan reports, %lld counted, %zu rows kept of "
                     "%lld, %d shown from number %llu\n",
                     scanReports, counted, records.size(), kept, form.recordModel().rowCount(),
                     static_cast<unsigned long long>(form.recordModel().FirstId() + 1));
        ++failures;
    }
    if (form.MemoLineCount() > quorrel::LogPanel::kMaxLines) {
        std::fprintf(stderr, "soak: the log holds %d lines\n", form.MemoLineCount());
        ++failures;
    }
    if (memoryCheck && (addedBytes > expectedBytes * 1.1 || addedBytes < expectedBytes * 0.9)) {
        std::fprintf(stderr, "soak: the run added %.0f MB, expected %.0f MB within 10%%\n",
                     addedBytes / mb, expectedBytes / mb);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
