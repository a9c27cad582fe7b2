// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_tap.h"

#include "decode/decoded_report.h"
#include "decode/wall_clock.h"
#include "dissect/report_analysis.h"
#include "feed/report_feed.h"

namespace quorrel {

void SensorTap::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    ++seen_;
    if (!decoded.IsScan())
        return;
    const SensorReading& reading = SensorReadingOf(decoded);
    if (!reading.Recognised())
        return;
    // As the detail window's chart does: a replayed report counts when it was replayed.
    const bool replayed = report.source && report.source->kind == SourceKind::kReplay;
    const int64_t us = replayed ? NowUs() : report.arrivalUs;
    rows_->Take(decoded.frame.addressText, reading, us / 1'000'000);
}

void SensorTap::OnForgotten(const Addresses& addresses) {
    if (forget_)
        forget_(addresses);
    else
        rows_->Forget(addresses);
}

}  // namespace quorrel
