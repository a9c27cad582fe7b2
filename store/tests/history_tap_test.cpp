// SPDX-License-Identifier: GPL-3.0-or-later
// The history tap on sensor reports: each report's readings are kept beside it, and they are
// not counted as reports of their own.
#include "store/history_tap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/history_query.h"
#include "store/tests/temp_dir.h"

namespace quorrel {
namespace {

constexpr int64_t kT0 = 1'800'000'000'000'000;  // a minute's start, 2027-01-15

// A scanner's report of `advHex` from `address` (as shown, most significant byte first).
std::vector<uint8_t> ScanReport(const std::string& address, const std::string& advHex) {
    std::string frameAddress;
    for (int k = 5; k >= 0; --k)
        frameAddress += address.substr(size_t(3 * k), 2) + (k ? ":" : "");
    std::vector<uint8_t> adv;
    for (size_t k = 0; k + 1 < advHex.size(); k += 2)
        adv.push_back(uint8_t(std::stoi(advHex.substr(k, 2), nullptr, 16)));
    const std::string header = "#|" + frameAddress + "|-60|" + std::to_string(adv.size());
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), adv.begin(), adv.end());
    return bytes;
}

TEST(HistoryTapSensors, ReadingsAreKeptBesideTheirReportsAndNotCountedAsReports) {
    TempDir dir;
    const std::string path = dir.File("history.sqlite");
    const std::string sensor = "A4:C1:38:11:22:33";
    // Xiaomi LYWSD03MMC on the ATC1441 firmware at 23.2 °C and 24.0 °C, then an advert that
    // is no sensor's.
    const std::vector<std::pair<std::string, std::string>> heard = {
        {sensor, "02010610161a18a4c13811223300e82e5a0b8c12"},
        {sensor, "02010610161a18a4c13811223300f02d5a0b8c13"},
        {"11:22:33:44:55:66", "0201060609414243444502"},
    };
    SightingTable table;
    SourceInfo source;
    source.name = "scanner";
    {
        HistoryOptions options;
        options.path = path;
        options.retention = std::chrono::hours(24 * 365 * 100);  // keeps the future minutes
        HistoryTap tap(table, options);
        for (size_t k = 0; k < heard.size(); ++k) {
            const std::vector<uint8_t> bytes = ScanReport(heard[k].first, heard[k].second);
            const DecodedReport decoded(bytes.data(), bytes.size());
            const int64_t timeUs = kT0 + int64_t(k) * 1'000'000;
            table.RecordSighting(decoded.frame.addressText, decoded.frame.rssi, timeUs / 1'000'000);
            FeedReport report;
            report.source = &source;
            report.arrivalUs = timeUs;
            report.data = bytes.data();
            report.size = bytes.size();
            tap.OnReport(report, decoded);
        }
        tap.store().Flush();
        EXPECT_EQ(tap.Counts().seen, heard.size() + 1);  // the reports and the source
        EXPECT_EQ(tap.Counts().dropped, 0u);
    }
    Database db = OpenHistoryForReading(path);
    std::vector<std::string> rows;
    for (const ValueMinuteRow& row : ReadValueMinuteRows(db, sensor, HistoryPeriod{}))
        rows.push_back(row.key + " " + std::to_string(row.count) + " " +
                       std::to_string(row.lowest) + " " + std::to_string(row.highest));
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "batt 2 90.000000 90.000000", "hum 2 45.000000 46.000000",
                        "tempc 2 23.200000 24.000000", "tempf 2 73.760000 75.200000",
                        "volt 2 2.956000 2.956000"}));
    EXPECT_TRUE(ReadValueMinuteRows(db, "11:22:33:44:55:66", HistoryPeriod{}).empty());
}

}  // namespace
}  // namespace quorrel
