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

// Sensors' advertising data, from the sensor decoders' test vectors.
const char* const kSensorAdverts[] = {
    "020106 0d0947564835303735 5f31323334 09ff88ec0003519e6400",
    "020106 10161a18a4c138112233 00e8 2e 5a 0b8c 12",
    "020106 12161a18332211 38c1a4 0809 9411 8c0b 5a 12 05",
    "020106 1bff9904 0512fc5394c37c0004fffc040cac364200cdcbb8334c884f",
    "0409737073 0aff660a03150010805908",
    "020106 0fff6909c76b0406155e7b0605051600 0616 3dfd 774064",
    "1b16cdfd 080eaabbccddeeff010422014c011204710072001302ed03",
    "0dff5900035d41a4c150a8cc0323",
    "0eff dc000471050332010301030a04",
    "19ff 0207 210e0401000c0f016f030802681f1362012c018c00b9",
    "0bff d5060006e2e7036a1c65",
    "0c16 3dfd 6480d7020000000000",
};

std::vector<uint8_t> FromHex(const char* text) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ')
            continue;
        const int digit = *p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(uint8_t(high << 4 | digit));
            high = -1;
        }
    }
    return bytes;
}

}  // namespace

std::vector<std::vector<uint8_t>> BuildSensorMix() {
    std::vector<std::vector<uint8_t>> reports = BuildMix();
    std::mt19937 random(54321);
    const size_t kinds = sizeof kSensorAdverts / sizeof kSensorAdverts[0];
    for (size_t i = 0; i < reports.size(); i += 3) {
        std::array<uint8_t, 6> address;
        for (uint8_t& b : address)
            b = uint8_t(random());
        reports[i] = BuildScanReport(address, -60, FromHex(kSensorAdverts[i / 3 % kinds]));
    }
    return reports;
}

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
