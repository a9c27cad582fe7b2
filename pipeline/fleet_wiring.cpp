// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/fleet_wiring.h"

#include <QTimer>
#include <algorithm>

#include "pipeline/console_presence.h"
#include "publish/interface_text.h"

namespace quorrel {

namespace {

// Reports fed in one turn of the event loop: some milliseconds of the table's work, so the
// views and the controls stay responsive while a fleet's burst goes in. A turn ends after
// the batch that reaches it (a batch of 64 KiB holds a few thousand reports at most).
constexpr size_t kReportsPerTurn = 5000;
// How often BTtoMQTT reports held after connecting are looked at.
constexpr int kReleaseMs = 250;
// What the own presence publisher gets to send its last changes when the console ends: as
// long as quorrel-cli scan gives its --mqtt publisher.
constexpr int kPresenceFlushMs = 5000;

}  // namespace

FleetSource::FleetSource(Pipeline& pipeline, const FleetOptions& options, FleetFeeder::Log log,
                         QObject* parent)
    : QObject(parent),
      pipeline_(pipeline),
      options_(options),
      log_(log ? std::move(log) : [&pipeline](const std::string& text) { pipeline.LogText(text); }),
      feeder_(pipeline.feed(), log_) {
    rooms_ = new ConsoleRooms(pipeline, {}, this);
    auto* release = new QTimer(this);
    connect(release, &QTimer::timeout, this, [this] { subscriber_->ReleaseHeld(); });
    release->start(kReleaseMs);
    feeder_.OnGatewayState([this](const std::string& gateway, bool online, int64_t timeUs) {
        rooms_->SetGatewayOnline(gateway, online, timeUs);
    });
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

void FleetSource::PublishRooms(Publisher* publishing) {
    if (!publishing) {
        presence_ = std::make_unique<Publisher>(OwnPresencePublishing(options_.connection));
        // Its link's notes (connected, refused, retrying) belong in the console's log.
        connect(presence_.get(), &Publisher::LogMessage, this, [this](const QString& text) {
            log_(Words(InterfaceText("Rooms", "房间：%1", "rooms: %1"), text.toStdString()));
        });
        presence_->Start();
        publishing = presence_.get();
    }
    PublishPresence(*rooms_, pipeline_.session().table(), *publishing);
}

bool FleetSource::Start(std::string& problem) {
    return subscriber_->Start(problem);
}

void FleetSource::Stop() {
    subscriber_->Stop();
    do {
        Drain();
    } while (next_ < events_.size());
    if (presence_) {
        presence_->Stop(kPresenceFlushMs);
        const PublishStatus status = presence_->Status();
        if (status.dropped + status.reportsDropped > 0)
            log_(Words(InterfaceText("Rooms", "房间：丢弃了 %1 条在场消息",
                                     "rooms: %1 presence messages dropped"),
                       std::to_string(status.dropped + status.reportsDropped)));
    }
}

std::unique_ptr<FleetSource> StartFleetSource(Pipeline& pipeline, const FleetArguments& arguments,
                                              Publisher* publishing, FleetFeeder::Log log,
                                              QObject* parent) {
    if (!arguments.enabled)
        return nullptr;
    auto source = std::make_unique<FleetSource>(pipeline, arguments.options, log, parent);
    source->PublishRooms(publishing);
    std::string problem;
    if (!source->Start(problem)) {
        const std::string text = Words(
            InterfaceText("Fleet", "不接收网关群的报告：%1", "not taking the fleet's reports: %1"),
            problem);
        log ? log(text) : pipeline.LogText(text);
        return nullptr;
    }
    return source;
}

size_t FleetSource::Backlog() const {
    size_t reports = 0;
    for (size_t i = next_; i < events_.size(); ++i)
        reports += events_[i].ReportCount();
    return reports;
}

void FleetSource::Drain() {
    if (next_ >= events_.size()) {
        subscriber_->TakeEvents(events_);
        next_ = 0;
    }
    size_t fed = 0;
    while (next_ < events_.size() && fed < kReportsPerTurn) {
        feeder_.Apply(&events_[next_], 1);
        fed += std::max<size_t>(1, events_[next_].ReportCount());
        ++next_;
    }
    if (next_ < events_.size())
        QMetaObject::invokeMethod(
            this, [this] { Drain(); }, Qt::QueuedConnection);
}

}  // namespace quorrel
