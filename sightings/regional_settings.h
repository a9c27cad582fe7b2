// SPDX-License-Identifier: GPL-3.0-or-later
// The user's regional settings that the time and distance texts follow.
#pragma once

#include <string>

namespace quorrel {

// Formats use Qt's pattern letters (d dd M MM MMM yy yyyy h hh H HH m mm s ss AP ap t 'x').
// The defaults are what the tool shows where no system locale is read.
struct RegionalSettings {
    std::string shortDateFormat = "yyyy-M-d";
    std::string longTimeFormat = "H:mm:ss";
    std::string decimalSeparator = ".";
};

}  // namespace quorrel
