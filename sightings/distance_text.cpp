// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/distance_text.h"

#include <charconv>
#include <cmath>

namespace quorrel {

namespace {
constexpr double kReferenceRssi = 50.0;  // magnitude of the RSSI at one metre
constexpr double kPathLossExponent = 2.5;
}  // namespace

double RssiToDistance(int32_t rssi) {
    double magnitude = std::fabs(static_cast<double>(rssi));
    double exponent = (magnitude - kReferenceRssi) / (10.0 * kPathLossExponent);
    double metres = std::pow(10.0, exponent);
    // Two decimals, ties to even: divide by 10^-2, round, multiply back.
    const double factor = std::pow(10.0, -2);
    return std::nearbyint(metres / factor) * factor;
}

std::string DistanceText(double distance, const std::string& decimalSeparator) {
    // to_chars ignores the C locale, which the GUI sets from the environment.
    char text[64];
    auto written =
        std::to_chars(text, text + sizeof text, distance, std::chars_format::general, 15);
    std::string result(text, written.ptr);
    size_t point = result.find('.');
    if (point != std::string::npos)
        result.replace(point, 1, decimalSeparator);
    return result;
}

}  // namespace quorrel
