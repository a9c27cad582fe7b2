// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes a test writes as hex, as the formats' documents print them: pairs of digits, with
// blanks anywhere between them for reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorrel {

inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : text) {
        if (c != ' ')
            digits += c;
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace quorrel
