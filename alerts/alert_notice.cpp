// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/alert_notice.h"

#include <cstdio>

#include "decode/utc_text.h"

namespace quorrel {

std::string AlertLine(const AlertNotice& notice) {
    std::string line = UtcMillisecondsText(notice.atUs) + " " + notice.device + ": " + notice.rule +
                       ": " + (notice.started ? "started" : "ended");
    if (notice.value && !notice.quantity.empty()) {
        char value[32];
        std::snprintf(value, sizeof value, "%g", *notice.value);
        line += " (" + notice.quantity + " " + value + ")";
    }
    return line;
}

}  // namespace quorrel
