// SPDX-License-Identifier: GPL-3.0-or-later
// Hands what the format readers find to the sink as scanner reports, and counts the rest.
#pragma once

#include <cstdint>

#include "capture/capture_types.h"
#include "decode/scan_report_builder.h"

namespace quorrel {

class ReportEmitter {
public:
    ReportEmitter(CaptureSink& sink, ReadCounts& counts) : sink_(sink), counts_(counts) {}

    // An advert another tool heard: becomes the report a scanner would have sent.
    void EmitAdvert(uint32_t source, int64_t timeUs, const Advert& advert);
    // A report kept exactly as it arrived.
    void EmitRaw(uint32_t source, int64_t timeUs, uint8_t reportId, const uint8_t* data,
                 size_t size);

    CaptureSink& sink() { return sink_; }
    ReadCounts& counts() { return counts_; }

private:
    CaptureSink& sink_;
    ReadCounts& counts_;
    uint8_t report_[64];
};

}  // namespace quorrel
