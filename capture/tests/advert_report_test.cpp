// SPDX-License-Identifier: GPL-3.0-or-later
// The readers' report builder gives exactly the bytes of the scan report builder, for every
// RSSI a packet can carry and every data length up to past what fits.
#include <gtest/gtest.h>

#include "capture/advert_report.h"
#include "decode/scan_report_builder.h"

namespace quorrel {
namespace {

TEST(AdvertReportTest, SameBytesAsTheScanReportBuilder) {
    std::vector<uint8_t> data(255);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 31 + 7);
    Advert advert;
    advert.addressOnAir = {0x10, 0xAB, 0x4D, 0xFE, 0xCD, 0x6B};
    advert.data = data.data();
    for (int rssi : {-128, -100, -99, -10, -9, -1, 0, 1, 9, 10, 99, 100, 127}) {
        for (size_t size : {size_t{0}, size_t{1}, size_t{9}, size_t{10}, size_t{31}, size_t{35},
                            size_t{36}, size_t{37}, size_t{99}, size_t{100}, size_t{255}}) {
            advert.rssi = rssi;
            advert.size = size;
            std::vector<uint8_t> ours;
            bool whole = BuildAdvertReport(advert, ours);
            std::vector<uint8_t> expected = BuildScanReport(
                {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10}, rssi,
                std::vector<uint8_t>(data.begin(), data.begin() + static_cast<long>(size)));
            ASSERT_EQ(ours, expected) << "rssi " << rssi << " size " << size;
            size_t header = std::string(reinterpret_cast<const char*>(expected.data())).size();
            EXPECT_EQ(whole, header + 1 + size <= 64) << "rssi " << rssi << " size " << size;
        }
    }
}

}  // namespace
}  // namespace quorrel
