// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/report_mix.h"

#include <array>
#include <random>
#include <string>

#include "decode/scan_report_builder.h"

namespace quorrel {

namespace {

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

}  // namespace

std::vector<std::vector<uint8_t>> BuildMix() {
    std::mt19937 random(12345);
    std::vector<std::array<uint8_t, 6>> addresses(kMixAdvertisers);
    for (auto& address : addresses) {
        for (uint8_t& b : address)
            b = uint8_t(random());
    }
    std::vector<std::vector<uint8_t>> reports;
    reports.reserve(kMixReports);
    for (size_t i = 0; i < kMixReports; ++i) {
        if (i % 100 == 99) {
            reports.push_back(CounterReply(int(i)));
            continue;
        }
        int id = int(random() % kMixAdvertisers);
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

}  // namespace quorrel
