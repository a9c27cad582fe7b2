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

void HandleLine(std::string_view line, uint64_t number, uint32_t source, FormatContext& context) {
    ReportLine parsed = ParseReportLine(line);
    ReadCounts& counts = context.emitter.counts();
    switch (parsed.kind) {
        case ReportLine::Kind::kNothing:
            break;
        case ReportLine::Kind::kError:
            ++counts.badLines;
            context.emitter.sink().OnBadLine(number, parsed.error);
            break;
        case ReportLine::Kind::kReport:
            ++counts.packets;
            context.emitter.EmitRaw(source, parsed.timeMs ? *parsed.timeMs * 1000 : kNoTime, 0,
                                    parsed.bytes.data(), parsed.bytes.size());
            break;
    }
}

bool ReadHexText(FormatContext& context) {
    uint32_t source = context.FileSource();
    std::string line;
    for (uint64_t number = 1; ReadTextLine(context.in, line); ++number) {
        if (context.emitter.sink().StopRequested())
            return true;
        HandleLine(line, number, source, context);
    }
    return true;
}

}  // namespace

const CaptureFormat kHexTextFormat = {"hex text", RecogniseHexText, ReadHexText};

}  // namespace quorrel
