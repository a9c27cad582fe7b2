// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_worker.h"

#include <QDateTime>
#include <QTimer>

#include "publish/ad_fields.h"
#include "publish/advertiser_message.h"
#include "publish/broker_connection.h"

namespace quorrel {

namespace {

constexpr int kAwaySweepMs = 1000;

int64_t NowUs() {
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

std::string BeaconTitle(const BeaconIdentity& beacon) {
    return "iBeacon " + UuidText(beacon.uuid) + " " + std::to_string(beacon.major) + "/" +
           std::to_string(beacon.minor);
}

}  // namespace

PublishWorker::PublishWorker(const PublishOptions& options, PublishStatusBoard& board,
                             TakeReports takeReports)
    : options_(options),
      board_(board),
      takeReports_(std::move(takeReports)),
      throttle_(options.throttle) {}

PublishWorker::~PublishWorker() = default;

void PublishWorker::Start() {
    connection_ = new BrokerConnection(options_, board_, this);
    connect(connection_, &BrokerConnection::Connected, this, [this] { announced_.clear(); });
    connect(connection_, &BrokerConnection::Closed, this, &PublishWorker::Closed);
    connect(connection_, &BrokerConnection::StatusChanged, this, &PublishWorker::StatusChanged);
    connect(connection_, &BrokerConnection::LogMessage, this, &PublishWorker::LogMessage);
    awaySweep_ = new QTimer(this);
    connect(awaySweep_, &QTimer::timeout, this, &PublishWorker::ReportAway);
    awaySweep_->start(kAwaySweepMs);
    connection_->Start();
}

void PublishWorker::Drain() {
    takeReports_(batch_);
    uint64_t throttled = 0;
    for (const AdvertiserReport& report : batch_)
        throttled += PublishReport(report) ? 0 : 1;
    batch_.clear();
    if (throttled > 0)
        board_.Update([throttled](PublishStatus& status) { status.throttled += throttled; });
}

void PublishWorker::Close(int timeoutMs) {
    Drain();
    awaySweep_->stop();
    connection_->Close(timeoutMs);
}

bool PublishWorker::PublishReport(const AdvertiserReport& report) {
    const AdFields& fields = report.fields;
    const std::string& rawName = fields.name ? *fields.name : report.knownName;
    PublishReason reason =
        throttle_.Observe({report.address, report.rssi, report.arrivalUs, rawName, report.advData});
    if (reason == PublishReason::kSkip)
        return false;
    if (!options_.discoveryPrefix.empty())
        AnnounceIfNew(report, fields);
    connection_->Publish(
        {AdvertiserTopic(options_, report.address), AdvertiserPayload(report, fields), false});
    return true;
}

void PublishWorker::AnnounceIfNew(const AdvertiserReport& report, const AdFields& fields) {
    std::string title = DisplayName(report, fields);
    if (title.empty() && fields.beacon)
        title = BeaconTitle(*fields.beacon);
    if (title.empty())
        return;
    auto [it, inserted] = announced_.try_emplace(report.address, title);
    if (!inserted && it->second == title)
        return;
    it->second = title;
    connection_->Publish(DiscoveryMessage(options_, report.address, title));
}

void PublishWorker::ReportAway() {
    for (const std::string& address : throttle_.TakeAway(NowUs())) {
        announced_.erase(address);
        connection_->Publish({AdvertiserTopic(options_, address), AwayPayload(address), false});
    }
}

}  // namespace quorrel
