// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/decoded_report.h"

#include <algorithm>
#include <cstdio>

#include "decode/adv_data_parser.h"
#include "decode/hex_text.h"
#include "decode/reply_decoder.h"

namespace quorrel {

DecodedReport::DecodedReport(const uint8_t* data, size_t size)
    : copy(data, size), reportSize(std::min(size, kReportSize)) {
    kind = IsScanReport(copy) ? Kind::kScan : Kind::kReply;
    if (kind == Kind::kScan)
        frame = ReadScanReportFrame(copy);
}

size_t DecodedReport::AdvDataSize() const {
    if (!IsScan() || !frame.hasAdvLen || frame.advLen <= 0 || frame.advDataOffset >= reportSize)
        return 0;
    return std::min(static_cast<size_t>(frame.advLen), reportSize - frame.advDataOffset);
}

const AdvertFacts& DecodedReport::Facts() const {
    if (!factsRead_) {
        factsRead_ = true;
        ReadAdvertFacts(AdvData(), AdvDataSize(), facts_);
    }
    return facts_;
}

void ApplyDecodedReport(ReportSink& sink, const DecodedReport& report) {
    if (!report.IsScan()) {
        DecodeReply(sink, report.copy);
        return;
    }
    const ScanReportFrame& frame = report.frame;
    sink.RecordSighting(frame.addressText, frame.rssi);
    sink.AddRecordRow(frame.addressText, frame.rssi);
    if (frame.hasAdvLen) {
        if (sink.ShowPackets()) {
            char line[24];
            std::snprintf(line, sizeof line, "ADVLEN:%d ", frame.advLen);
            sink.LogText(line);
            sink.LogText(HexDumpText(report.copy.data(), static_cast<int>(kReportSize)));
        }
        ParseAdvData(sink, frame.addressText, report.copy, frame.advDataOffset, frame.advLen,
                     report.Facts());
    }
    sink.RefreshStatsView();
}

}  // namespace quorrel
