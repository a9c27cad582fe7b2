// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/fleet_wiring.h"

namespace quorrel {

FleetSource::FleetSource(Pipeline& pipeline, const FleetOptions& options, FleetFeeder::Log log,
                         QObject* parent)
    : QObject(parent),
      feeder_(
          pipeline.feed(),
          log ? std::move(log) : [&pipeline](const std::string& text) { pipeline.LogText(text); }) {
    // The wake-up is queued to this object's thread; it comes once per burst of messages,
    // not once per report.
    subscriber_ = std::make_unique<FleetSubscriber>(options, [this] {
        QMetaObject::invokeMethod(
            this, [this] { Drain(); }, Qt::QueuedConnection);
    });
}

FleetSource::~FleetSource() {
    subscriber_->Stop();
}

bool FleetSource::Start(std::string& problem) {
    return subscriber_->Start(problem);
}

void FleetSource::Stop() {
    subscriber_->Stop();
    Drain();
}

std::unique_ptr<FleetSource> StartFleetSource(Pipeline& pipeline, const FleetArguments& arguments,
                                              FleetFeeder::Log log, QObject* parent) {
    if (!arguments.enabled)
        return nullptr;
    auto source = std::make_unique<FleetSource>(pipeline, arguments.options, log, parent);
    std::string problem;
    if (!source->Start(problem)) {
        const std::string text = "not taking the fleet's reports: " + problem;
        log ? log(text) : pipeline.LogText(text);
        return nullptr;
    }
    return source;
}

void FleetSource::Drain() {
    subscriber_->TakeEvents(events_);
    feeder_.Apply(events_);
    events_.clear();
}

}  // namespace quorrel
