// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the window's view refresh when reports come in, whatever their source: the scanners,
// the adapters and replays reach the views through the feed alone.
#pragma once

#include <QPointer>
#include <QTimer>

#include "feed/report_tap.h"

namespace quorrel {

// A report starts the single-shot refresh timer unless it is already running, so the views
// are refreshed at most once per timer interval, however many reports come.
class ViewPacerTap : public ReportTap {
public:
    explicit ViewPacerTap(QTimer* refresh) : refresh_(refresh) {}

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override { return {"views", seen_, 0}; }

private:
    QPointer<QTimer> refresh_;  // the window's; gone first when the window closes
    uint64_t seen_ = 0;
};

}  // namespace quorrel
