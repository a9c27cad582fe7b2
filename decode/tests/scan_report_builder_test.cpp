// SPDX-License-Identifier: GPL-3.0-or-later
// The scan report encoder gives a scanner's exact bytes, for every RSSI a packet can carry
// and every data length up to past what fits, whichever way the address is given.
#include "decode/scan_report_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace quorrel {
namespace {

// The report as a scanner formats it: "#|" + the address field (the bytes in the reverse
// of the address text's order) + "|" + RSSI + "|" + ADVLEN, a zero byte, the data cut at
// 64 bytes, zeros.
std::vector<uint8_t> ScannerBytes(const std::array<uint8_t, 6>& onAir, int rssi,
                                  const uint8_t* data, size_t size) {
    char header[64];
    int length =
        std::snprintf(header, sizeof header, "#|%02X:%02X:%02X:%02X:%02X:%02X|%d|%zu", onAir[0],
                      onAir[1], onAir[2], onAir[3], onAir[4], onAir[5], rssi, size);
    std::vector<uint8_t> report(64, 0);
    std::memcpy(report.data(), header, size_t(length));
    for (size_t k = 0; k < size && size_t(length) + 1 + k < 64; ++k)
        report[size_t(length) + 1 + k] = data[k];
    return report;
}

TEST(ScanReportBuilder, ScannerBytesForEveryRssiAndLength) {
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
            const std::vector<uint8_t> expected =
                ScannerBytes(advert.addressOnAir, rssi, data.data(), size);
            std::vector<uint8_t> ours;
            bool whole = BuildAdvertReport(advert, ours);
            ASSERT_EQ(ours, expected) << "rssi " << rssi << " size " << size;
            EXPECT_EQ(BuildScanReport({0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10}, rssi,
                                      std::vector<uint8_t>(data.begin(),
                                                           data.begin() + static_cast<long>(size))),
                      expected)
                << "rssi " << rssi << " size " << size;
            size_t header = std::string(reinterpret_cast<const char*>(expected.data())).size();
            EXPECT_EQ(whole, header + 1 + size <= 64) << "rssi " << rssi << " size " << size;
        }
    }
}

}  // namespace
}  // namespace quorrel
