// SPDX-License-Identifier: GPL-3.0-or-later
// What a user asks to be told about one known device, as written in the known devices file:
//
//     appears [after SECONDS]            heard again after SECONDS unheard (default 60)
//     leaves after SECONDS               unheard for SECONDS
//     QUANTITY > LIMIT [for SECONDS] [hysteresis H]
//     QUANTITY < LIMIT [for SECONDS] [hysteresis H]
//
// QUANTITY is `rssi` or a sensor value's key (`tempc`, `batt`, ...). A condition starts when it
// has held for its hold time and ends when the value has been back past the limit, by the
// hysteresis, for the hold time again: a reading that wobbles around the limit starts it once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorrel {

enum class AlertKind { Appears, Leaves, Above, Below };

struct AlertRule {
    AlertKind kind = AlertKind::Appears;
    std::string quantity;  // "rssi" or a value's key; empty for Appears and Leaves
    double limit = 0;
    double holdS = 0;       // Above and Below: how long the condition must hold
    double absenceS = 60;   // Appears and Leaves: how long unheard counts as gone
    double hysteresis = 0;  // Above and Below: how far back past the limit ends it
    std::string text;       // as the user wrote it, for messages
};

// The hysteresis a rule gets when it names none: the RSSI of a still device wanders by a few
// dB from report to report; a sensor's value by a step of its resolution.
inline constexpr double kRssiHysteresis = 3;
inline constexpr double kValueHysteresis = 0.5;

// The rule in `text`; nothing, with `problem` saying why, when it is not one.
std::optional<AlertRule> ParseAlertRule(std::string_view text, std::string& problem);

}  // namespace quorrel
