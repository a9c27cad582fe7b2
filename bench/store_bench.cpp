// SPDX-License-Identifier: GPL-3.0-or-later
// How many reports a second the history store absorbs: reports from 1,000 advertisers and
// four scanners, handed over as the feed's tap would (a copy of the advertiser's record after
// each report), until the last one is committed to a real SQLite file.
//
// Prints store_reports_per_s; store_queue_full, the times the producer found the queue full
// and had to hand the report over again (a live feed would have dropped it); store_lost,
// reports handed over but not stored (0 unless the file fails).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "decode/wall_clock.h"
#include "feed/report_feed.h"
#include "sightings/sighting_table.h"
#include "store/history_store.h"

namespace quorrel {
namespace {

constexpr int kAdvertisers = 1000;
constexpr int kScanners = 4;
constexpr long kReports = 3'000'000;

int Run() {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("quorrel-store-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string path = (folder / "history.sqlite").string();

    SightingTable table;
    char address[18];
    for (int i = 0; i < kAdvertisers; ++i) {
        std::snprintf(address, sizeof address, "D0:00:00:00:%02X:%02X", i >> 8, i & 255);
        table.RecordSighting(address, -60, 0);
        table.SetSightingName(address, "Sensor-" + std::to_string(i));
    }
    const uint8_t adv[] = {0x02, 0x01, 0x06, 0x05, 0x03, 0x0F, 0x18, 0x0A, 0x18,
                           0x09, 0x09, 'S',  'e',  'n',  's',  'o',  'r',  '-'};

    long queueFull = 0;
    uint64_t dropped = 0;
    auto start = std::chrono::steady_clock::now();
    {
        HistoryOptions options;
        options.path = path;
        HistoryStore store(options);
        int64_t now = NowUs();
        for (long n = 0; n < kReports; ++n) {
            size_t index =
                table.RecordSighting(table[n % kAdvertisers].mac, -40 - int(n % 60), now / 1000000);
            // Three minutes of reports, as a busy room gives them.
            int64_t timeUs = now + n * 60;
            StoredReport report =
                MakeStoredReport(table[index], timeUs, uint32_t(n % kScanners), adv, sizeof adv);
            while (!store.Submit(report)) {
                ++queueFull;
                std::this_thread::yield();
            }
        }
        store.Flush();
        dropped = store.dropped();
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("store_reports_per_s=%.0f\n", kReports / seconds);
    std::printf("store_queue_full=%ld\n", queueFull);
    // Refusals that the producer handed over again are no loss.
    uint64_t lost = dropped - static_cast<uint64_t>(queueFull);
    std::printf("store_lost=%llu\n", static_cast<unsigned long long>(lost));
    std::printf("store_file_bytes=%llu\n",
                static_cast<unsigned long long>(std::filesystem::file_size(path)));
    std::filesystem::remove_all(folder);
    return lost == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quorrel

int main() {
    return quorrel::Run();
}
