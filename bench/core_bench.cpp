// Pushes a realistic mix of scanner reports through HandleReport and a SightingsSession and
// prints how many reports the core handles per second on one core.
//
// The mix, from 10,000 distinct advertisers: iBeacons, named advertisers with 16-bit UUID
// lists, service data advertisers, and now and then a counter reply. Every report is a
// prebuilt 64-byte input report, so only the core's own work is timed.
#include <time.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pipeline/pipeline.h"
#include "decode/scan_report_builder.h"
#include "sightings/sightings_session.h"

namespace quorrel {
namespace {

constexpr int kAdvertisers = 10000;
constexpr size_t kPrebuiltReports = 200000;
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

std::vector<uint8_t> Beacon(std::mt19937& random, int id) {
    std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
    for (int i = 0; i < 16; ++i)
        adv.push_back(uint8_t(random()));
    for (uint8_t b : {uint8_t(id >> 8), uint8_t(id), uint8_t(0), uint8_t(id % 7), uint8_t(0xC5)}) {
        adv.push_back(b);
    }
    return adv;
}

std::vector<uint8_t> Named(int id) {
    std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x05, 0x03, 0x0F, 0x18, 0x0A, 0x18};
    std::string name = "Sensor-" + std::to_string(id);
    adv.push_back(uint8_t(name.size() + 1));
    adv.push_back(0x09);
    adv.insert(adv.end(), name.begin(), name.end());
    return adv;
}

std::vector<uint8_t> ServiceData(std::mt19937& random) {
    std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x03, 0x03, 0xAA, 0xFE, 0x11, 0x16, 0xAA, 0xFE};
    for (int i = 0; i < 14; ++i)
        adv.push_back(uint8_t(random()));
    return adv;
}

std::vector<uint8_t> CounterReply(int count) {
    std::vector<uint8_t> reply(64, 0);
    reply[0] = 0xC1;
    reply[4] = 3;
    reply[8] = uint8_t(count);
    reply[9] = uint8_t(count >> 8);
    return reply;
}

std::vector<std::vector<uint8_t>> BuildMix() {
    std::mt19937 random(12345);
    std::vector<std::array<uint8_t, 6>> addresses(kAdvertisers);
    for (auto& address : addresses) {
        for (uint8_t& b : address)
            b = uint8_t(random());
    }
    std::vector<std::vector<uint8_t>> reports;
    reports.reserve(kPrebuiltReports);
    for (size_t i = 0; i < kPrebuiltReports; ++i) {
        if (i % 100 == 99) {
            reports.push_back(CounterReply(int(i)));
            continue;
        }
        int id = int(random() % kAdvertisers);
        int rssi = -40 - int(random() % 60);
        std::vector<uint8_t> adv;
        switch (id % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
                adv = Beacon(random, id);
                break;
            case 4:
            case 5:
            case 6:
                adv = Named(id);
                break;
            default:
                adv = ServiceData(random);
                break;
        }
        reports.push_back(BuildScanReport(addresses[size_t(id)], rssi, adv));
    }
    return reports;
}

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
            pipeline.Push(source, std::nullopt, 0, report.data(), report.size());
        }
    }
    double cpu = ThreadCpuSeconds() - cpuStart;
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    if (session.table().size() != kAdvertisers || frontend.alarms == 0) {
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
