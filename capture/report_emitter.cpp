// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/report_emitter.h"

namespace quorrel {

void ReportEmitter::EmitAdvert(uint32_t source, int64_t timeUs, const Advert& advert) {
    if (!BuildAdvertReport(advert, report_))
        ++counts_.cutAdvData;
    EmitRaw(source, timeUs, 0, report_, sizeof report_);
}

void ReportEmitter::EmitRaw(uint32_t source, int64_t timeUs, uint8_t reportId, const uint8_t* data,
                            size_t size) {
    CaptureReport report;
    report.source = source;
    report.timeUs = timeUs;
    report.reportId = reportId;
    report.data = data;
    report.size = size;
    ++counts_.reports;
    sink_.OnReport(report);
}

}  // namespace quorrel
