// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/hex_text_writer.h"

#include <cstdio>

#include "capture/capture_types.h"

namespace quorrel {

std::string HexTextLine(int64_t timeUs, const uint8_t* data, size_t size) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(24 + size * 3);
    if (timeUs != kNoTime && timeUs >= 0) {
        char clock[32];
        std::snprintf(clock, sizeof clock, "@%lld.%03lld", static_cast<long long>(timeUs / 1000000),
                      static_cast<long long>(timeUs / 1000 % 1000));
        line += clock;
    }
    for (size_t i = 0; i < size; ++i) {
        if (!line.empty())
            line += ' ';
        line += kDigits[data[i] >> 4];
        line += kDigits[data[i] & 0xF];
    }
    line += '\n';
    return line;
}

}  // namespace quorrel
