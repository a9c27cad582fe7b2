// SPDX-License-Identifier: GPL-3.0-or-later
// The frontend of the tests and benchmarks that watch the table, the views or the taps and not
// the log: it shows no packets, drops the log and the alarm, and takes reports until a test
// ticks `stop`. `texts` are the filter controls, off unless a test sets them.
#pragma once

#include <string>

#include "sightings/receive_filter.h"
#include "sightings/sightings_session.h"

namespace quorrel {

class QuietFrontend : public Frontend {
public:
    FilterTexts texts;
    bool stop = false;

    bool StopReceiving() override { return stop; }
    bool ShowPackets() override { return false; }
    const FilterTexts& ReadFilterTexts() override { return texts; }
    void LogText(const std::string&) override {}
    void RaiseSightingAlarm() override {}
};

}  // namespace quorrel
