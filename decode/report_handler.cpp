#include "decode/report_handler.h"

#include <cstdio>

#include "decode/adv_data_parser.h"
#include "decode/hex_text.h"
#include "decode/reply_decoder.h"
#include "decode/scan_report_frame.h"
#include "decode/working_copy.h"

namespace quorrel {

void HandleReport(ReportSink& sink, const uint8_t* data, size_t size) {
    if (sink.StopReceiving())
        return;  // dropped, not held back

    const WorkingCopy copy(data, size);
    if (!IsScanReport(copy)) {
        DecodeReply(sink, copy);
        return;
    }

    const ScanReportFrame frame = ReadScanReportFrame(copy);
    sink.RecordSighting(frame.addressText, frame.rssi);
    sink.AddRecordRow(frame.addressText, frame.rssi);
    if (frame.hasAdvLen) {
        if (sink.ShowPackets()) {
            char line[24];
            std::snprintf(line, sizeof line, "ADVLEN:%d ", frame.advLen);
            sink.LogText(line);
            sink.LogText(HexDumpText(copy.data(), static_cast<int>(kReportSize)));
        }
        ParseAdvData(sink, frame.addressText, copy, frame.advDataOffset, frame.advLen);
    }
    sink.RefreshStatsView();
}

}  // namespace quorrel
