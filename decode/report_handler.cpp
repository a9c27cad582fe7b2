// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/report_handler.h"

#include "decode/decoded_report.h"

namespace quorrel {

void HandleReport(ReportSink& sink, const uint8_t* data, size_t size) {
    if (sink.StopReceiving())
        return;  // dropped, not held back
    ApplyDecodedReport(sink, DecodedReport(data, size));
}

}  // namespace quorrel
