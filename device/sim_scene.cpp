// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/sim_scene.h"

#include <algorithm>
#include <cmath>

#include "decode/scan_report_builder.h"

namespace quorrel {

namespace {

// The bounds the drift is held to. The starting values, -90 to -45, lie inside them.
constexpr double kWeakestRssi = -98;
constexpr double kStrongestRssi = -35;

void Append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
    out.insert(out.end(), bytes);
}

void AppendFlags(std::vector<uint8_t>& out) {
    Append(out, {0x02, 0x01, 0x06});
}

// The length 0x1A is 26: one type byte, two company bytes, two for 0x02 0x15, 16 UUID bytes, two
// each for major and minor, and one for the power. With the flags the data is 30 bytes.
std::vector<uint8_t> IBeaconData(int index, std::mt19937& random) {
    std::vector<uint8_t> data;
    AppendFlags(data);
    Append(data, {0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15});
    for (int i = 0; i < 16; ++i)
        data.push_back(static_cast<uint8_t>(random()));
    // Both numbers go out high byte first, unlike the company ID before them: index 0 gives major
    // 100, written 00 64.
    uint16_t major = static_cast<uint16_t>(100 + index), minor = static_cast<uint16_t>(random());
    Append(data, {static_cast<uint8_t>(major >> 8), static_cast<uint8_t>(major),
                  static_cast<uint8_t>(minor >> 8), static_cast<uint8_t>(minor), 0xC5});
    return data;
}

std::vector<uint8_t> NamedSensorData(int index) {
    std::vector<uint8_t> data;
    AppendFlags(data);
    // Complete list of 16-bit service UUIDs: battery (0x180F) and environmental (0x181A).
    Append(data, {0x05, 0x03, 0x0F, 0x18, 0x1A, 0x18});
    // Service data for the battery service: the level in percent.
    Append(data, {0x04, 0x16, 0x0F, 0x18, static_cast<uint8_t>(50 + index % 50)});
    std::string name = "Sensor-" + std::to_string(index);
    // The length counts the type byte as well: "Sensor-1" has 8 characters, so 9 is written.
    data.push_back(static_cast<uint8_t>(name.size() + 1));
    data.push_back(0x09);  // complete local name
    data.insert(data.end(), name.begin(), name.end());
    return data;
}

std::vector<uint8_t> CompanyData(std::mt19937& random) {
    std::vector<uint8_t> data;
    AppendFlags(data);
    // 0x0B is 11: the type, the two company bytes (0x00E0, low byte first) and the 8 random bytes
    // added below.
    Append(data, {0x0B, 0xFF, 0xE0, 0x00});
    for (int i = 0; i < 8; ++i)
        data.push_back(static_cast<uint8_t>(random()));
    return data;
}

std::vector<uint8_t> AnonymousData() {
    std::vector<uint8_t> data;
    AppendFlags(data);
    Append(data, {0x02, 0x0A, 0x08});  // transmit power level
    return data;
}

}  // namespace

// Addresses, strengths and payloads are drawn from one generator in a fixed order, so a seed gives
// the same scene again. Adding or moving a draw changes everything drawn after it.
Scene::Scene(const SceneOptions& options) : random_(options.seed) {
    const AdvertiserKind kinds[] = {AdvertiserKind::IBeacon, AdvertiserKind::NamedSensor,
                                    AdvertiserKind::Company00E0, AdvertiserKind::Anonymous};
    std::uniform_real_distribution<double> rssi(-90, -45);
    // At least one advertiser is made even for a count of 0 or less, because NextReport picks from
    // 0 to size - 1 and an empty list would wrap that bound.
    for (int i = 0; i < std::max(options.advertisers, 1); ++i) {
        SimAdvertiser advertiser;
        advertiser.kind = kinds[i % 4];
        for (uint8_t& byte : advertiser.address)
            byte = static_cast<uint8_t>(random_());
        advertiser.rssi = rssi(random_);
        switch (advertiser.kind) {
            case AdvertiserKind::IBeacon:
                advertiser.advData = IBeaconData(i, random_);
                break;
            case AdvertiserKind::NamedSensor:
                advertiser.advData = NamedSensorData(i);
                break;
            case AdvertiserKind::Company00E0:
                advertiser.advData = CompanyData(random_);
                break;
            case AdvertiserKind::Anonymous:
                advertiser.advData = AnonymousData();
                break;
        }
        advertisers_.push_back(std::move(advertiser));
    }
}

std::vector<uint8_t> Scene::NextReport() {
    std::uniform_int_distribution<size_t> pick(0, advertisers_.size() - 1);
    std::normal_distribution<double> drift(0.0, 1.5);
    // A reference, so the drift is stored and adds up over the advertiser's reports.
    SimAdvertiser& advertiser = advertisers_[pick(random_)];
    // A value of -97.5 that drifts by -2 would reach -99.5 and is held at -98. The fraction is
    // kept here and rounded only for the report.
    advertiser.rssi = std::clamp(advertiser.rssi + drift(random_), kWeakestRssi, kStrongestRssi);
    return BuildScanReport(advertiser.address, static_cast<int>(std::lround(advertiser.rssi)),
                           advertiser.advData);
}

}  // namespace quorrel
