// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli scan left running as a service: its figures go out as the retained status
// message when it publishes (pipeline/service_status.h) and as the unit's status line, and
// systemd hears when it is ready, that its event loop still turns, and when it stops.
#pragma once

#include <memory>
#include <string>

#include "cli/systemd_notifier.h"
#include "pipeline/service_status.h"

namespace quorrel {

class ScanService {
public:
    // `pipeline`, `publishing` and `fleet` (either may be null) must outlive this object.
    ScanService(Pipeline& pipeline, const PipelineOptions& options, PublishTap* publishing,
                FleetSource* fleet);

    // Call before the event loop starts: systemd hears READY=1 once it runs.
    void Start();
    // Call as the event loop has ended, before anything is flushed: the last figures go out,
    // and systemd hears STOPPING=1.
    void End();

private:
    std::string StatusLine(const ServiceFigures& figures) const;

    Publisher* publisher_ = nullptr;
    SystemdNotifier notifier_;
    std::unique_ptr<ServiceStatus> status_;
};

}  // namespace quorrel
