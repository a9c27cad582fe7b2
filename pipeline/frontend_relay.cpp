// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/frontend_relay.h"

namespace quorrel {

// Hands log lines, clears and alarms to whichever callbacks are subscribed; only log lines wait
// for a subscriber, while clearing also drops the waiting ones.
void FrontendRelay::SubscribeLog(LogLine line, std::function<void()> clear) {
    logLine_ = std::move(line);
    clearLog_ = std::move(clear);
    std::vector<std::string> held;
    // Swapped out first, so a ClearMemo from inside the callback cannot empty the list being
    // walked.
    held.swap(heldLines_);
    if (logLine_) {
        for (const std::string& text : held)
            logLine_(text);
    }
}

void FrontendRelay::LogText(const std::string& text) {
    if (logLine_)
        logLine_(text);
    else
        heldLines_.push_back(text);
}

void FrontendRelay::RaiseSightingAlarm() {
    if (alarm_)
        alarm_();
}

void FrontendRelay::ClearMemo() {
    heldLines_.clear();
    if (clearLog_)
        clearLog_();
}

}  // namespace quorrel
