// SPDX-License-Identifier: GPL-3.0-or-later
// Distance estimate from the RSSI, and its text.
#pragma once

#include <cstdint>
#include <string>

namespace quorrel {

// Log-distance path loss: 10 ^ ((|rssi| - 50) / 25) metres, rounded to two decimals with
// ties to even.
double RssiToDistance(int32_t rssi);

// General notation with at most 15 significant digits, trailing zeros dropped, with the
// regional decimal separator: 2.51, 10, 0.4.
std::string DistanceText(double distance, const std::string& decimalSeparator);

}  // namespace quorrel
