#include "decode/reply_decoder.h"

#include <cstdio>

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
            char line[160];
            std::snprintf(line, sizeof line, "读取时间：%s, 版本：%u", sink.NowText().c_str(),
                          ReadU32Le(copy, 4));
            sink.LogText(line);
            uint32_t count = ReadU32Le(copy, 8);
            if (count < kCountShownBelow) {
                std::snprintf(line, sizeof line, "读取次数:%u ", count);
                sink.LogText(line);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace quorrel
