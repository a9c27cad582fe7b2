// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/feed_replay.h"

#include "decode/wall_clock.h"

namespace quorrel {

void FeedReplaySink::OnSource(uint32_t index, const CaptureSource& source) {
    if (sources_.size() <= index)
        sources_.resize(index + 1, nullptr);
    sources_[index] = &feed_.Source(SourceKind::kReplay, source.name, source.path);
}

void FeedReplaySink::OnReport(const CaptureReport& report) {
    if (report.source >= sources_.size() || !sources_[report.source])
        return;
    FeedReport pushed;
    pushed.source = sources_[report.source];
    pushed.arrivalUs = report.timeUs == kNoTime ? NowUs() : report.timeUs;
    pushed.reportId = report.reportId;
    pushed.data = report.data;
    pushed.size = report.size;
    feed_.Push(pushed);
    ++replayed_;
}

}  // namespace quorrel
