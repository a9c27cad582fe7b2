// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/scan_service.h"

namespace quorrel {

ScanService::ScanService(Pipeline& pipeline, const PipelineOptions& options, PublishTap* publishing,
                         FleetSource* fleet)
    : publisher_(StatusPublisher(publishing, fleet)),
      status_(StartServiceStatus(pipeline, options, publishing, fleet)) {
    status_->OnGathered(
        [this](const ServiceFigures& figures) { notifier_.Status(StatusLine(figures)); });
}

void ScanService::Start() {
    notifier_.ReadyOnceRunning();
}

void ScanService::End() {
    status_->Report();
    notifier_.Stopping();
}

// "12.5 reports/s, 37 advertisers, 4410 records, 48.2 MB; MQTT 10.0.0.2:1883 connected, 0
// queued, 0 dropped": the figures, then the link as the status lines on stderr show it.
std::string ScanService::StatusLine(const ServiceFigures& figures) const {
    std::string line = ServiceFiguresLine(figures);
    if (publisher_)
        line += "; " + StatusText(publisher_->Status());
    return line;
}

}  // namespace quorrel
