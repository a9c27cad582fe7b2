// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_tap.h"

#include "decode/decoded_report.h"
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
    // The report's own time, as the statistics view shows it: a replayed report's is the
    // capture's. Whole seconds rounded down, also before 1970.
    const int64_t us = report.arrivalUs;
    rows_->Take(decoded.frame.addressText, reading, us / 1'000'000 - (us % 1'000'000 < 0 ? 1 : 0));
}

void SensorTap::OnForgotten(const Addresses& addresses) {
    if (forget_)
        forget_(addresses);
    else
        rows_->Forget(addresses);
}

}  // namespace quorrel
