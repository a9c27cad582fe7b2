// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON lines tap with a sensor's report: the reading follows the report's own members,
// the same whether the lines are written on the feed's thread or on their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "dissect/sensors/tests/sensor_test_adverts.h"
#include "feed/json_lines_tap.h"
#include "feed/report_tap.h"

namespace quorrel {
namespace {

TEST(JsonLinesTapSensors, BothWaysOfWritingGiveTheReading) {
    const std::vector<uint8_t> adv = Hex("020106 0a16d2fc 40 02ca09 03bf13");
    std::string header = "#|10:AB:4D:FE:CD:6B|-60|" + std::to_string(adv.size());
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), adv.begin(), adv.end());
    const DecodedReport decoded(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.IsScan());
    SourceInfo source;
    source.name = "scanner";
    FeedReport report;
    report.source = &source;
    report.arrivalUs = 1'800'000'000'000'000;
    report.data = bytes.data();
    report.size = bytes.size();

    std::vector<std::string> lines;
    for (JsonLinesTap::Writing writing :
         {JsonLinesTap::Writing::kOnTheFeedThread, JsonLinesTap::Writing::kOnItsOwnThread}) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        {
            JsonLinesTap tap(file, writing);
            tap.OnReport(report, decoded);
            EXPECT_TRUE(tap.Finish());
        }
        std::rewind(file);
        char text[4096] = {};
        lines.emplace_back(text, std::fread(text, 1, sizeof text - 1, file));
        std::fclose(file);
    }
    const std::string ending =
        R"(],"sensor":{"brand":"BTHome","model":"BTHome v2","values":{"tempc":25.06,"tempf":77.11,"hum":50.55}}})"
        "\n";
    ASSERT_GT(lines[0].size(), ending.size());
    EXPECT_EQ(lines[0].substr(lines[0].size() - ending.size()), ending) << lines[0];
    EXPECT_EQ(lines[0].rfind(R"({"time":"2027-01-15T08:00:00.000000Z","scanner":"scanner",)"
                             R"("address":"6B:CD:FE:4D:AB:10","rssi":-60,)",
                             0),
              0u)
        << lines[0];
    EXPECT_EQ(lines[1], lines[0]);
}

}  // namespace
}  // namespace quorrel
