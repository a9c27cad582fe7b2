// SPDX-License-Identifier: GPL-3.0-or-later
// A window stand-in for the scanner list: records the log and the memo clears, and passes
// every report through the real report handler.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "device/scanner_list.h"

namespace quorrel::testing {

class FakeWindow : public ScannerWindow, public ReportSink {
public:
    // ScannerWindow
    void LogText(const std::string& text) override { log.push_back(text); }
    void ClearMemo() override {
        log.clear();
        ++memoClears;
    }
    void HandleReport(HidDevice& HidDev, int64_t, uint8_t, const uint8_t* Data,
                      uint16_t Size) override {
        ++reportsFrom[&HidDev];
        // As the report feed takes a report: dropped while receiving is stopped.
        if (chkstoprev)
            return;
        quorrel::ApplyDecodedReport(*this, quorrel::DecodedReport(Data, Size));
    }

    // ReportSink
    bool ShowPackets() override { return false; }
    std::string NowText() override { return "2024-5-6 7:08:09"; }
    void RecordSighting(const std::string& address, int32_t) override {
        ++sightings;
        addresses[address];
    }
    void AddRecordRow(const std::string&, int32_t) override {}
    void RefreshStatsView() override {}
    void SetSightingName(const std::string& address, std::string_view name) override {
        addresses[address].name = name;
    }
    void SetSightingRemark(const std::string& address, const std::string& remark) override {
        addresses[address].remark = remark;
    }

    struct Seen {
        std::string name, remark;
    };

    bool chkstoprev = false;
    std::vector<std::string> log;
    int memoClears = 0;
    int sightings = 0;
    std::map<HidDevice*, int> reportsFrom;  // every report that reached HandleReport
    std::map<std::string, Seen> addresses;
};

}  // namespace quorrel::testing
