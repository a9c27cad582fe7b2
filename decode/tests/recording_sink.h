// SPDX-License-Identifier: GPL-3.0-or-later
// A report sink that writes down every call it receives, in order, as one text per call.
#pragma once

#include <string>
#include <vector>

#include "decode/report_sink.h"

namespace quorrel {

class RecordingSink : public ReportSink {
public:
    bool showPackets = false;
    std::string nowText = "2021-4-9 8:05:03";
    std::vector<std::string> calls;

    bool ShowPackets() override { return showPackets; }
    std::string NowText() override { return nowText; }
    void LogText(const std::string& text) override { calls.push_back("log " + text); }
    void SetSightingName(const std::string& address, std::string_view name) override {
        calls.push_back("name " + address + " " + std::string(name));
    }
    void SetSightingRemark(const std::string& address, const std::string& remark) override {
        calls.push_back("remark " + address + " " + remark);
    }
    void RecordSighting(const std::string& address, int32_t rssi) override {
        calls.push_back("sighting " + address + " " + std::to_string(rssi));
    }
    void AddRecordRow(const std::string& address, int32_t rssi) override {
        calls.push_back("row " + address + " " + std::to_string(rssi));
    }
    void RefreshStatsView() override { calls.push_back("refresh"); }

    // Only the log texts, in order.
    std::vector<std::string> Logs() const {
        std::vector<std::string> logs;
        for (const std::string& call : calls) {
            if (call.rfind("log ", 0) == 0)
                logs.push_back(call.substr(4));
        }
        return logs;
    }
};

}  // namespace quorrel
