// SPDX-License-Identifier: GPL-3.0-or-later
// What the advertising data parser tells the rest of the system.
#pragma once

#include <string>
#include <string_view>

namespace quorrel {

class AdvDataSink {
public:
    virtual ~AdvDataSink() = default;
    // One log line, shown in the status bar and appended to the log panel.
    virtual void LogText(const std::string& text) = 0;
    // Whether the log lines are read at all; when they are not, the parser spares itself
    // making them (the name and the remark still come).
    virtual bool WantsLogText() { return true; }
    // The advertised local name, as the bytes the advertiser sent (up to its first zero).
    virtual void SetSightingName(const std::string& address, std::string_view name) = 0;
    // An iBeacon remark; also marks the advertiser as a beacon.
    virtual void SetSightingRemark(const std::string& address, const std::string& remark) = 0;
};

}  // namespace quorrel
