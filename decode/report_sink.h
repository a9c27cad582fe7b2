// SPDX-License-Identifier: GPL-3.0-or-later
// The calls that one input report makes on its way, in the order ApplyDecodedReport makes them.
// The window, the command line, the tests and the benchmark each provide one.
#pragma once

#include <cstdint>
#include <string>

#include "decode/adv_data_sink.h"

namespace quorrel {

class ReportSink : public AdvDataSink {
public:
    // The show-packets box, read afresh for every report. (The stop-receiving box is the
    // report feed's to ask, before a report is decoded.)
    virtual bool ShowPackets() = 0;

    // The current local date and time as the regional settings show it (for replies).
    virtual std::string NowText() = 0;

    // A scan report, in this order: the sighting (which raises the alarm first), the record
    // row, then the parser's name and remark, and last the statistics view.
    virtual void RecordSighting(const std::string& address, int32_t rssi) = 0;
    virtual void AddRecordRow(const std::string& address, int32_t rssi) = 0;
    virtual void RefreshStatsView() = 0;
};

}  // namespace quorrel
