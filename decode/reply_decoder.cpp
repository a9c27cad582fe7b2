// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/reply_decoder.h"

#include <string>

#include "decode/hex_text.h"

namespace quorrel {

namespace {

// Counts at or above this are not shown: the scanner sends them only when its counter is
// not meaningful.
constexpr uint32_t kCountShownBelow = 18000;

uint32_t ReadU32Le(const WorkingCopy& copy, size_t offset) {
    return uint32_t{copy.At(offset)} | uint32_t{copy.At(offset + 1)} << 8 |
           uint32_t{copy.At(offset + 2)} << 16 | uint32_t{copy.At(offset + 3)} << 24;
}

}  // namespace

void DecodeReply(ReportSink& sink, const WorkingCopy& copy) {
    sink.LogText(HexDumpText(copy.data(), static_cast<int>(kReportSize)));
    switch (copy.At(0)) {
        case kReplyReboot:
            sink.LogText("CMD_REBOOT");
            break;
        case kReplyEraseDf0:
            sink.LogText("CMD_ERASEDF0");
            break;
        case kReplyBeepRssi:
            sink.LogText("CMD_BEEPRSSI");
            break;
        case kReplyCounter: {
            // Built by concatenation: the date-time text follows the regional formats and
            // has no fixed length.
            sink.LogText("读取时间：" + sink.NowText() + ", 版本：" +
                         std::to_string(ReadU32Le(copy, 4)));
            uint32_t count = ReadU32Le(copy, 8);
            if (count < kCountShownBelow) {
                sink.LogText("读取次数:" + std::to_string(count) + " ");
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace quorrel
