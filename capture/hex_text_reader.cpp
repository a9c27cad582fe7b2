// The hex text `quorrel-cli decode` reads: one report per line, the bytes after the report
// ID as hex pairs, optionally after "@SECONDS[.mmm]" (see cli/report_line.h).
#include <cstring>
#include <string>
#include <string_view>

#include "capture/capture_format.h"
#include "cli/report_line.h"

namespace quorrel {

namespace {

constexpr size_t kLineChunk = 4096;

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
    InputBytes& in = context.in;
    uint32_t source = context.FileSource();
    size_t want = kLineChunk;
    for (uint64_t number = 1;;) {
        if (context.emitter.sink().StopRequested())
            return true;
        size_t available = in.Ensure(want);
        if (available == 0)
            return true;
        const char* text = reinterpret_cast<const char*>(in.Data());
        const void* end = std::memchr(text, '\n', available);
        if (!end && available == want) {
            if (want >= kMaxRecordSize) {
                return context.Fail(in.Offset(), "line " + std::to_string(number) +
                                                     " is longer than any report line can be");
            }
            want *= 2;
            continue;
        }
        size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : available;
        HandleLine(std::string_view(text, length), number, source, context);
        in.Skip(end ? length + 1 : length);
        want = kLineChunk;
        ++number;
    }
}

}  // namespace

const CaptureFormat kHexTextFormat = {"hex text", RecogniseHexText, ReadHexText};

}  // namespace quorrel
