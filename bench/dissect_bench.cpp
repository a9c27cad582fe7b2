// SPDX-License-Identifier: GPL-3.0-or-later
// The dissector and the JSON output over the core benchmark's mix of reports.
//
//   dissect_reports_per_s  advertising data blocks dissected into a tree per second of CPU
//                          (the blocks are taken out of the reports beforehand)
//   sensor_models          the device models the sensor decoders know
//   dissect_sensor_reports_per_s
//                          the same with the advert's facts read and the sensor decoders run
//                          on them, over the mix where every third report is a sensor's
//   json_reports_per_s     reports through the pipeline and the JSON Lines tap, written to
//                          /dev/null, per second of CPU: what quorrel-cli decode --json does
//                          after reading its input, over 1,000,000 reports
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench/report_mix.h"
#include "decode/advert_facts.h"
#include "decode/decoded_report.h"
#include "dissect/ad_dissector.h"
#include "dissect/sensors/sensor_reading.h"
#include "feed/json_lines_tap.h"
#include "pipeline/pipeline.h"
#include "sightings/testing/quiet_frontend.h"

namespace quorrel {
namespace {

constexpr size_t kJsonReports = 1000000;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The advertising data of every scan report of the mix, as the frames hold it.
std::vector<std::vector<uint8_t>> AdvBlocks(const std::vector<std::vector<uint8_t>>& reports) {
    std::vector<std::vector<uint8_t>> blocks;
    for (const std::vector<uint8_t>& report : reports) {
        DecodedReport decoded(report.data(), report.size());
        if (decoded.IsScan())
            blocks.emplace_back(decoded.AdvData(), decoded.AdvData() + decoded.AdvDataSize());
    }
    return blocks;
}

double DissectRate(const std::vector<std::vector<uint8_t>>& blocks, int rounds) {
    Dissection dissection;
    size_t fields = 0;
    const double start = ThreadCpuSeconds();
    for (int round = 0; round < rounds; ++round) {
        for (const std::vector<uint8_t>& block : blocks) {
            DissectAdvData(block.data(), block.size(), dissection);
            fields += dissection.fields.size();
        }
    }
    const double cpu = ThreadCpuSeconds() - start;
    if (fields == 0)
        std::fprintf(stderr, "no fields dissected\n");
    return double(blocks.size()) * rounds / cpu;
}

double DissectSensorRate(const std::vector<std::vector<uint8_t>>& blocks, int rounds) {
    Dissection dissection;
    AdvertFacts facts;
    SensorReading reading;
    SensorAdvert advert;
    advert.facts = &facts;
    size_t sensors = 0;
    const double start = ThreadCpuSeconds();
    for (int round = 0; round < rounds; ++round) {
        for (const std::vector<uint8_t>& block : blocks) {
            // As a report's analysis does for the JSON lines: the tree, and the facts the
            // sensor decoders read.
            DissectAdvData(block.data(), block.size(), dissection);
            ReadAdvertFacts(block.data(), block.size(), facts);
            advert.block = block.data();
            advert.size = block.size();
            sensors += DecodeSensor(advert, nullptr, reading);
        }
    }
    const double cpu = ThreadCpuSeconds() - start;
    if (sensors == 0)
        std::fprintf(stderr, "no sensors decoded\n");
    return double(blocks.size()) * rounds / cpu;
}

double JsonRate(const std::vector<std::vector<uint8_t>>& reports) {
    std::FILE* out = std::fopen("/dev/null", "wb");
    if (!out)
        return 0;
    QuietFrontend frontend;
    SystemClock clock;
    SightingTable table;
    double cpu = 0;
    {
        Pipeline pipeline(frontend, clock, table);
        auto& tap = pipeline.Add<JsonLinesTap>(out, JsonLinesTap::Writing::kOnTheFeedThread);
        const SourceInfo& source = pipeline.InputSource();
        int64_t arrivalUs = 1781666940000000;
        const double start = ThreadCpuSeconds();
        for (size_t i = 0; i < kJsonReports; ++i) {
            const std::vector<uint8_t>& report = reports[i % reports.size()];
            pipeline.feed().Push({&source, arrivalUs += 1000, 0, report.data(), report.size()});
        }
        tap.Finish();
        cpu = ThreadCpuSeconds() - start;
    }
    std::fclose(out);
    return double(kJsonReports) / cpu;
}

}  // namespace
}  // namespace quorrel

// An optional argument sets the passes of the dissector measurement (default 10).
int main(int argc, char** argv) {
    using namespace quorrel;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const auto reports = BuildMix();
    const auto blocks = AdvBlocks(reports);
    DissectRate(blocks, 1);  // warm-up
    double best = 0;
    for (int i = 0; i < 3; ++i)
        best = std::max(best, DissectRate(blocks, rounds));
    std::printf("dissect_reports_per_s=%.0f\n", best);
    const auto sensorBlocks = AdvBlocks(BuildSensorMix());
    DissectSensorRate(sensorBlocks, 1);  // warm-up
    double bestSensors = 0;
    for (int i = 0; i < 3; ++i)
        bestSensors = std::max(bestSensors, DissectSensorRate(sensorBlocks, rounds));
    std::printf("sensor_models=%zu\n", SensorModelCount());
    std::printf("dissect_sensor_reports_per_s=%.0f\n", bestSensors);
    std::printf("json_reports_per_s=%.0f\n", JsonRate(reports));
    return 0;
}
