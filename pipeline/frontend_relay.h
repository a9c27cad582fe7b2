// SPDX-License-Identifier: GPL-3.0-or-later
// The frontend of a program whose controls live apart from the report path (the window):
// the controls push their state in when it changes, so no report reads a control, and what
// the session says (log lines, the alarm) goes to whoever subscribed to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sightings/receive_filter.h"
#include "sightings/sightings_session.h"

namespace quorrel {

class FrontendRelay : public Frontend {
public:
    using LogLine = std::function<void(const std::string& line)>;

    // The controls' state, as it changes.
    void SetStopReceiving(bool stop) { stopReceiving_ = stop; }
    void SetShowPackets(bool show) { showPackets_ = show; }
    void SetFilterTexts(const FilterTexts& texts) { filterTexts_ = texts; }

    // Where the log's lines go and what empties the log. Lines said before anyone
    // subscribed are handed over now, in their order, so that none of them is lost.
    void SubscribeLog(LogLine line, std::function<void()> clear);
    // What a report that passes the filter raises.
    void SubscribeAlarm(std::function<void()> alarm) { alarm_ = std::move(alarm); }

    // Frontend
    bool StopReceiving() override { return stopReceiving_; }
    bool ShowPackets() override { return showPackets_; }
    const FilterTexts& ReadFilterTexts() override { return filterTexts_; }
    void LogText(const std::string& text) override;
    void RaiseSightingAlarm() override;
    void ClearMemo() override;

private:
    bool stopReceiving_ = false;
    bool showPackets_ = false;
    FilterTexts filterTexts_;
    LogLine logLine_;
    std::function<void()> clearLog_;
    std::function<void()> alarm_;
    std::vector<std::string> heldLines_;  // said before the log was subscribed to
};

}  // namespace quorrel
