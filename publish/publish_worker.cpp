// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_worker.h"

#include <QTimer>

#include "decode/wall_clock.h"
#include "publish/ad_fields.h"
#include "publish/advertiser_message.h"
#include "publish/broker_connection.h"

namespace quorrel {

namespace {

constexpr int kAwaySweepMs = 1000;
// The longest a raw report waits for others to share its message: a console sees the fleet
// a tenth of a second late at most, and a busy gateway sends ten messages a second, not
// thousands.
constexpr int kRawBatchDelayMs = 100;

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
    rawDelay_ = new QTimer(this);
    rawDelay_->setSingleShot(true);
    connect(rawDelay_, &QTimer::timeout, this, &PublishWorker::SendRawBatch);
    connection_->Start();
    if (options_.raw)
        PublishRawMarker(true);
}

void PublishWorker::Drain() {
    takeReports_(batch_, rawTaken_);
    for (const RawReport& report : rawTaken_)
        CollectRaw(report);
    rawTaken_.clear();
    uint64_t throttled = 0;
    for (const AdvertiserReport& report : batch_)
        throttled += PublishReport(report) ? 0 : 1;
    batch_.clear();
    if (throttled > 0)
        board_.Update([throttled](PublishStatus& status) { status.throttled += throttled; });
}

void PublishWorker::Close(int timeoutMs) {
    Drain();
    SendRawBatch();
    if (options_.raw)
        PublishRawMarker(false);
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

void PublishWorker::CollectRaw(const RawReport& report) {
    if (!rawBatch_.empty() && !rawBatch_.Fits(report))
        SendRawBatch();
    rawBatch_.Add(report);
    if (rawBatch_.count() == 1)
        rawDelay_->start(kRawBatchDelayMs);
}

void PublishWorker::SendRawBatch() {
    rawDelay_->stop();
    if (rawBatch_.empty())
        return;
    connection_->Publish(
        {RawReportsTopic(options_.prefix, options_.gateway), rawBatch_.Take(), false, 1});
}

// A console takes a gateway's reports from its raw batches, and from its BTtoMQTT messages
// only while this retained mark is absent; it comes before any report of this run, since the
// queue keeps the order. A clean end takes it away; after a crash it stays until the gateway
// starts again, which only keeps a console from reading that gateway's JSON twice.
void PublishWorker::PublishRawMarker(bool on) {
    connection_->Publish({RawMarkerTopic(options_.prefix, options_.gateway),
                          on ? std::to_string(kRawBatchVersion) : std::string(), true, 1});
}

}  // namespace quorrel
