// SPDX-License-Identifier: GPL-3.0-or-later
// Replies of the scanner to its commands: a hex dump and the decoded reply codes.
#pragma once

#include "decode/report_sink.h"
#include "decode/working_copy.h"

namespace quorrel {

inline constexpr uint8_t kReplyReboot = 0xAA;
inline constexpr uint8_t kReplyEraseDf0 = 0xAC;
inline constexpr uint8_t kReplyBeepRssi = 0xC0;
inline constexpr uint8_t kReplyCounter = 0xC1;

// Logs bytes 0 to 63 of the reply as one dump line, then what the reply code means.
void DecodeReply(ReportSink& sink, const WorkingCopy& copy);

}  // namespace quorrel
