// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/service_status.h"

#include <QTimer>

#include "decode/wall_clock.h"
#include "pipeline/resident_memory.h"
#include "publish/advertiser_message.h"
#include "publish/publish_tap.h"

namespace quorrel {

namespace {

// Queues of one kind (two captures, say) are shown as one: the status names kinds, not files.
void AddQueue(std::vector<QueueFigures>& queues, const QueueFigures& queue) {
    for (QueueFigures& known : queues) {
        if (known.name == queue.name) {
            known.depth += queue.depth;
            known.bound += queue.bound;
            known.dropped += queue.dropped;
            return;
        }
    }
    queues.push_back(queue);
}

// The scanners' hand-over, whose bound is each scanner's: the depth is every scanner's reports
// together, and a scanner drops only when it alone has its bound waiting.
QueueFigures HandOverQueue(const ReportInbox& inbox) {
    return {"scanners", inbox.Waiting(), inbox.perDeviceCapacity(), inbox.DroppedInAll()};
}

FleetFigures FleetFiguresOf(FleetSource& fleet) {
    FleetFigures figures;
    figures.counts = fleet.subscriber().Counts();
    for (const auto& [gateway, online] : fleet.feeder().gateways()) {
        ++figures.gateways;
        figures.gatewaysOnline += online ? 1 : 0;
    }
    return figures;
}

}  // namespace

std::string ServiceStatusTopic(const PublishOptions& options) {
    const std::string state = GatewayStateTopic(options);
    const size_t slash = state.rfind('/');
    const std::string parent = slash == std::string::npos ? state : state.substr(0, slash);
    return parent + "/quorrel/status";
}

ServiceStatus::ServiceStatus(Pipeline& pipeline, int intervalMs, QObject* parent)
    : QObject(parent), pipeline_(pipeline) {
    uptime_.start();
    lastReports_ = pipeline_.feed().taken();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ServiceStatus::Report);
    timer->start(intervalMs);
}

void ServiceStatus::WatchFleet(FleetSource& fleet) {
    fleet_ = &fleet;
}

void ServiceStatus::PublishThrough(Publisher& publisher) {
    publisher_ = &publisher;
    topic_ = ServiceStatusTopic(publisher.options());
    connect(&publisher, &Publisher::StatusChanged, this, &ServiceStatus::FollowLink);
    // A link that connected before this was set up gets its first status now.
    FollowLink();
}

void ServiceStatus::OnGathered(Listener listener) {
    listeners_.push_back(std::move(listener));
}

// The status goes out on every new connection, so that a broker that lost its retained
// messages (restarted without persistence) has the gateway's status again at once.
void ServiceStatus::FollowLink() {
    const LinkState state = publisher_->Status().state;
    const bool connected = state == LinkState::kConnected && linkState_ != LinkState::kConnected;
    linkState_ = state;
    if (connected)
        Report();
}

ServiceFigures ServiceStatus::Report() {
    const ServiceFigures figures = Gather();
    if (publisher_)
        publisher_->SubmitMessage({topic_, ServiceFiguresJson(figures), true, 1});
    for (const Listener& listener : listeners_)
        listener(figures);
    return figures;
}

ServiceFigures ServiceStatus::Gather() {
    ServiceFigures figures;
    figures.timeUs = NowUs();
    const int64_t nowMs = uptime_.elapsed();
    figures.uptimeSeconds = nowMs / 1000;
    figures.reports = pipeline_.feed().taken();
    if (nowMs > lastGatheredMs_)
        figures.reportsPerSecond =
            double(figures.reports - lastReports_) * 1000.0 / double(nowMs - lastGatheredMs_);
    lastGatheredMs_ = nowMs;
    lastReports_ = figures.reports;
    const SightingsSession& session = pipeline_.session();
    figures.advertisers = session.table().size();
    figures.records = session.records().size();
    figures.residentBytes = ResidentBytes();
    AddQueues(figures.queues);
    if (fleet_)
        figures.fleet = FleetFiguresOf(*fleet_);
    return figures;
}

void ServiceStatus::AddQueues(std::vector<QueueFigures>& queues) const {
    if (HidController* controller = pipeline_.controller())
        AddQueue(queues, HandOverQueue(controller->handOver().inbox()));
    for (const TapCounts& tap : pipeline_.feed().Counts()) {
        if (!tap.queue.empty())
            AddQueue(queues, {tap.queue, tap.queued, tap.bound, tap.dropped});
    }
    if (publisher_) {
        const PublishStatus status = publisher_->Status();
        AddQueue(queues, {"mqtt_intake", status.intake, status.intakeBound, status.reportsDropped});
        AddQueue(queues, {"mqtt", status.queued, publisher_->options().queueLimit, status.dropped});
    }
    if (fleet_) {
        AddQueue(queues, {"fleet", fleet_->Backlog(), fleet_->options().inboxLimit,
                          fleet_->subscriber().Counts().eventsDropped});
    }
}

Publisher* StatusPublisher(PublishTap* publishing, FleetSource* fleet) {
    if (publishing)
        return &publishing->publisher();
    return fleet ? fleet->ownPublisher() : nullptr;
}

std::unique_ptr<ServiceStatus> StartServiceStatus(Pipeline& pipeline,
                                                  const PipelineOptions& options,
                                                  PublishTap* publishing, FleetSource* fleet,
                                                  QObject* parent) {
    auto status = std::make_unique<ServiceStatus>(pipeline, options.statusIntervalMs, parent);
    if (fleet)
        status->WatchFleet(*fleet);
    if (Publisher* publisher = StatusPublisher(publishing, fleet);
        publisher && options.statusMessage)
        status->PublishThrough(*publisher);
    return status;
}

}  // namespace quorrel
