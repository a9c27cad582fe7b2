// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/alert_notice.h"

#include <cstdio>
#include <ctime>

namespace quorrel {

namespace {

std::string UtcMilliseconds(int64_t timeUs) {
    const std::time_t seconds = static_cast<std::time_t>(timeUs / 1'000'000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(timeUs / 1000 % 1000));
    return text;
}

}  // namespace

std::string AlertLine(const AlertNotice& notice) {
    std::string line = UtcMilliseconds(notice.atUs) + " " + notice.device + ": " + notice.rule +
                       ": " + (notice.started ? "started" : "ended");
    if (notice.value && !notice.quantity.empty()) {
        char value[32];
        std::snprintf(value, sizeof value, "%g", *notice.value);
        line += " (" + notice.quantity + " " + value + ")";
    }
    return line;
}

}  // namespace quorrel
