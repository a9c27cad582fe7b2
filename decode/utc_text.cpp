// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/utc_text.h"

#include <cstdio>
#include <ctime>

namespace quorrel {

std::string UtcMillisecondsText(int64_t timeUs) {
    const std::time_t seconds = static_cast<std::time_t>(timeUs / 1'000'000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(timeUs / 1000 % 1000));
    return text;
}

}  // namespace quorrel
