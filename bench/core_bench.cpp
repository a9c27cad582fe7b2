// SPDX-License-Identifier: GPL-3.0-or-later
// Pushes a realistic mix of scanner reports through the report feed and a SightingsSession and
// prints how many reports the core handles per second on one core.
//
// The mix (bench/report_mix.h): reports from 10,000 advertisers and now and then a counter
// reply, each prebuilt, so only the core's own work is timed.
#include <time.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/report_mix.h"
#include "pipeline/pipeline.h"
#include "sightings/sightings_session.h"

namespace quorrel {
namespace {

constexpr size_t kLogLinesKept = 5000;

// Keeps the latest log lines in a ring, as a bounded log panel would.
class BenchFrontend : public Frontend {
public:
    FilterTexts texts;
    size_t logLines = 0;
    size_t alarms = 0;

    bool StopReceiving() override { return false; }
    bool ShowPackets() override { return false; }
    const FilterTexts& ReadFilterTexts() override { return texts; }
    void LogText(const std::string& text) override { ring_[logLines++ % kLogLinesKept] = text; }
    void RaiseSightingAlarm() override { ++alarms; }

private:
    std::array<std::string, kLogLinesKept> ring_;
};

struct Rates {
    double perCpuSecond = 0;   // the core's own speed on one core
    double perWallSecond = 0;  // lower when other processes share the core
};

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Reports per second over `rounds` passes through the prebuilt reports.
Rates Measure(const std::vector<std::vector<uint8_t>>& reports, const FilterTexts& texts,
              int rounds) {
    BenchFrontend frontend;
    frontend.texts = texts;
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline(frontend, clock, table);
    const SightingsSession& session = pipeline.session();
    const SourceInfo& source = pipeline.InputSource();
    auto wallStart = std::chrono::steady_clock::now();
    double cpuStart = ThreadCpuSeconds();
    for (int round = 0; round < rounds; ++round) {
        for (const std::vector<uint8_t>& report : reports) {
            pipeline.feed().Push(
                {&source, pipeline.ArrivalNowUs(), 0, report.data(), report.size()});
        }
    }
    double cpu = ThreadCpuSeconds() - cpuStart;
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    if (session.table().size() != kMixAdvertisers || frontend.alarms == 0) {
        std::fprintf(stderr, "unexpected table size %zu\n", session.table().size());
    }
    double count = double(reports.size()) * rounds;
    return {count / cpu, count / wall.count()};
}

}  // namespace
}  // namespace quorrel

// An optional argument sets the number of passes per measurement (default 5), for a
// shorter run under a profiler.
int main(int argc, char** argv) {
    using namespace quorrel;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto reports = BuildMix();
    FilterTexts windowStart;  // the filter page as the window opens: master switch off
    FilterTexts filtered;
    filtered.enabled = true;
    filtered.rssi = "-75";
    filtered.mac = "A";
    filtered.times = "2";

    Measure(reports, windowStart, 1);  // warm-up
    Rates best, bestFiltered;
    for (int i = 0; i < 3; ++i) {
        Rates plain = Measure(reports, windowStart, rounds);
        Rates filter = Measure(reports, filtered, rounds);
        best.perCpuSecond = std::max(best.perCpuSecond, plain.perCpuSecond);
        best.perWallSecond = std::max(best.perWallSecond, plain.perWallSecond);
        bestFiltered.perCpuSecond = std::max(bestFiltered.perCpuSecond, filter.perCpuSecond);
    }
    // Per second of the benchmark thread's own CPU time: the figure for one core, whatever
    // else the machine runs meanwhile.
    std::printf("core_reports_per_s=%.0f\n", best.perCpuSecond);
    std::printf("core_reports_per_s_wall=%.0f\n", best.perWallSecond);
    std::printf("core_reports_per_s_filtered=%.0f\n", bestFiltered.perCpuSecond);
    return 0;
}
