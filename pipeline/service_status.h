// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of a program left running (pipeline/service_figures.h), gathered in one place
// for the window and quorrel-cli scan alike: every interval, and whenever the broker link
// connects, they go out as one retained JSON message on the program's own status topic, and
// whoever else wants them (systemd's status line) is handed the same figures.
//
// Lives on the feed's thread, which is the only one that may read the sighting table.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/fleet_wiring.h"
#include "pipeline/pipeline.h"
#include "pipeline/pipeline_assembly.h"
#include "pipeline/service_figures.h"
#include "publish/publish_options.h"
#include "publish/publish_status.h"
#include "publish/publisher.h"

namespace quorrel {

class PublishTap;

// Where a publisher with `options` says how its program is: a level beside its state topic,
// "<prefix>/<gateway>/quorrel/status" for a gateway and "<prefix>/console/<host>/quorrel/status"
// for a console's own publisher. No console takes it for a gateway's state or reports.
std::string ServiceStatusTopic(const PublishOptions& options);

class ServiceStatus : public QObject {
public:
    using Listener = std::function<void(const ServiceFigures&)>;

    // Gathers the figures of `pipeline` every `intervalMs` from now on; the uptime counts
    // from now. `pipeline` must outlive this object.
    ServiceStatus(Pipeline& pipeline, int intervalMs, QObject* parent = nullptr);

    // The console's backlog and counts join the figures; `fleet` must outlive this object.
    void WatchFleet(FleetSource& fleet);
    // The figures go out through `publisher`, retained at QoS 1 on its status topic, whenever
    // its link connects and after every gathering, and its queues join them. `publisher`
    // must outlive this object.
    void PublishThrough(Publisher& publisher);
    // Called with the figures of every gathering.
    void OnGathered(Listener listener);

    // Gathers now and hands the figures on as the timer would; the rate's interval starts
    // again from here.
    ServiceFigures Report();

private:
    ServiceFigures Gather();
    void AddQueues(std::vector<QueueFigures>& queues) const;
    void FollowLink();

    Pipeline& pipeline_;
    FleetSource* fleet_ = nullptr;
    Publisher* publisher_ = nullptr;
    std::string topic_;
    LinkState linkState_ = LinkState::kConnecting;
    std::vector<Listener> listeners_;
    QElapsedTimer uptime_;
    int64_t lastGatheredMs_ = 0;  // on the uptime's clock
    uint64_t lastReports_ = 0;
};

// The publisher a program's status goes out through: its --mqtt publisher, else the console's
// own presence publisher; null for a program that publishes nothing.
Publisher* StatusPublisher(PublishTap* publishing, FleetSource* fleet);

// The status of a pipeline assembled with `options`, with the fleet's figures when `fleet` is
// given, published through StatusPublisher unless the options turned the message off.
std::unique_ptr<ServiceStatus> StartServiceStatus(Pipeline& pipeline,
                                                  const PipelineOptions& options,
                                                  PublishTap* publishing, FleetSource* fleet,
                                                  QObject* parent = nullptr);

}  // namespace quorrel
