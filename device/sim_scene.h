// SPDX-License-Identifier: GPL-3.0-or-later
// A made-up radio neighbourhood for the simulated scanner: advertisers of several kinds whose
// signal strength drifts, each heard in turn as one scan report.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quorrel {

struct SceneOptions {
    int advertisers = 8;
    uint32_t seed = 1;
};

enum class AdvertiserKind { IBeacon, NamedSensor, Company00E0, Anonymous };

struct SimAdvertiser {
    AdvertiserKind kind = AdvertiserKind::Anonymous;
    std::array<uint8_t, 6> address{};  // in the order the address text shows it
    double rssi = -70;
    std::vector<uint8_t> advData;
};

class Scene {
public:
    explicit Scene(const SceneOptions& options);

    // The next advertiser's scan report, 64 bytes; its RSSI has drifted a little.
    std::vector<uint8_t> NextReport();

    const std::vector<SimAdvertiser>& advertisers() const { return advertisers_; }

private:
    std::mt19937 random_;
    std::vector<SimAdvertiser> advertisers_;
};

}  // namespace quorrel
