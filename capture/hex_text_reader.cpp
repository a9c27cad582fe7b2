// SPDX-License-Identifier: GPL-3.0-or-later
// The hex text `quorrel-cli decode` reads: one report per line, the bytes after the report
// ID as hex pairs, optionally after "@SECONDS[.mmm]" (see capture/report_line.h).
#include <string>
#include <string_view>

#include "capture/capture_format.h"
#include "capture/report_line.h"
#include "capture/text_lines.h"

namespace quorrel {

namespace {

// Text has no control characters but tabs and line ends; anything else is some binary file.
bool RecogniseHexText(const uint8_t* head, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        uint8_t c = head[i];
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
        if (c == 0x7F)
            return false;
    }
    return true;
}

void HandleLine(const ReportLine& parsed, uint64_t number, uint32_t source,
                FormatContext& context) {
    ReadCounts& counts = context.emitter.counts();
    if (parsed.kind == ReportLine::Kind::kError) {
        ++counts.badLines;
        context.emitter.sink().OnBadLine(number, parsed.error);
        return;
    }
    ++counts.packets;
    context.emitter.EmitRaw(source, parsed.timeMs ? *parsed.timeMs * 1000 : kNoTime, 0,
                            parsed.bytes.data(), parsed.bytes.size());
}

bool ReadHexText(FormatContext& context) {
    const uint32_t source = context.FileSource();
    ForEachReportLine([&context](std::string& line) { return ReadTextLine(context.in, line); },
                      [&](uint64_t number, const ReportLine& parsed) {
                          if (context.emitter.sink().StopRequested())
                              return false;
                          HandleLine(parsed, number, source, context);
                          return true;
                      });
    return true;
}

}  // namespace

const CaptureFormat kHexTextFormat = {"hex text", RecogniseHexText, ReadHexText};

}  // namespace quorrel
