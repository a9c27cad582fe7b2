// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_worker.h"

#include <QTimer>
#include <algorithm>
#include <functional>
#include <string_view>

#include "decode/wall_clock.h"
#include "publish/ad_fields.h"
#include "publish/advertiser_message.h"
#include "publish/broker_connection.h"
#include "publish/event_messages.h"
#include "publish/identity_messages.h"
#include "publish/interface_text.h"
#include "publish/room_presence.h"
#include "publish/value_discovery.h"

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

// The values a report carries, hashed for the throttle; 0 for none.
size_t ValuesHash(const std::vector<SensorValue>& values) {
    size_t hash = 0;
    for (const SensorValue& value : values) {
        const size_t one =
            std::hash<std::string_view>()(value.key) * 31 + std::hash<double>()(value.number);
        hash = hash * 1'000'003 ^ one;
    }
    return values.empty() || hash != 0 ? hash : 1;
}

// The device's name: the advertiser's own, else its beacon identity, else the sensor's maker,
// model and address, so that a sensor that never says its name still has one.
std::string DeviceTitle(const AdvertiserReport& report, const AdFields& fields) {
    std::string title = DisplayName(report, fields);
    if (title.empty() && fields.beacon)
        title = BeaconTitle(*fields.beacon);
    if (title.empty() && report.model)
        title = std::string(report.brand ? report.brand : "") + " " + report.model + " " +
                report.address;
    return title;
}

}  // namespace

PublishWorker::PublishWorker(const PublishOptions& options, PublishStatusBoard& board,
                             TakeReports takeReports)
    : options_(options),
      board_(board),
      takeReports_(std::move(takeReports)),
      throttle_(options.throttle),
      identityThrottle_(options.throttle) {
    alertOn_.resize(options_.identities.size());
    for (size_t k = 0; k < options_.identities.size(); ++k) {
        identityIndex_.emplace(options_.identities[k].name, k);
        alertOn_[k].assign(options_.identities[k].alerts.size(), false);
    }
}

PublishWorker::~PublishWorker() = default;

void PublishWorker::Start() {
    connection_ = new BrokerConnection(options_, board_, this);
    connect(connection_, &BrokerConnection::Connected, this, [this] {
        announced_.clear();
        announcedValues_.clear();
        sentOnce_.clear();
        AnnounceIdentities();
    });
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
    takeReports_(taken_);
    for (const RawReport& report : taken_.raw)
        CollectRaw(report);
    taken_.raw.clear();
    uint64_t throttled = 0;
    for (const AdvertiserReport& report : taken_.reports)
        throttled += PublishReport(report) ? 0 : 1;
    taken_.reports.clear();
    for (PendingMessage& pending : taken_.messages)
        PublishMessage(pending);
    taken_.messages.clear();
    for (const PublishedAlert& alert : taken_.alerts)
        PublishAlert(alert);
    taken_.alerts.clear();
    for (const std::string& address : taken_.forgotten)
        Forget(address);
    taken_.forgotten.clear();
    if (throttled > 0)
        board_.Update([throttled](PublishStatus& status) { status.throttled += throttled; });
    CountTracked();
}

void PublishWorker::Forget(const std::string& address) {
    if (throttle_.Forget(address))
        PublishAway(address);
    announced_.erase(address);
    announcedValues_.erase(address);
    wrongKeyTold_.erase(address);
}

void PublishWorker::CountTracked() {
    const size_t tracked = std::max({throttle_.size(), announced_.size(), announcedValues_.size()});
    board_.Update([tracked](PublishStatus& status) { status.advertisersTracked = tracked; });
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
    if (report.wrongKey)
        TellWrongKey(report);
    if (!report.identity.empty())
        PublishIdentity(report);
    PublishReason reason = throttle_.Observe({report.address, report.rssi, report.arrivalUs,
                                              rawName, report.advData, ValuesHash(report.values)});
    // An event goes out at once: whatever the throttle holds back, the message that carries
    // the press and the event itself do not wait.
    if (reason == PublishReason::kSkip && report.events.empty())
        return false;
    if (!options_.discoveryPrefix.empty()) {
        AnnounceIfNew(report, fields);
        AnnounceNewValues(report, fields);
    }
    PublishEvents(report, fields);
    connection_->Publish(
        {AdvertiserTopic(options_, report.address), AdvertiserPayload(report, fields), false});
    if (options_.rooms)
        connection_->Publish(RoomPresenceMessage(options_.prefix, options_.gateway, report.address,
                                                 DisplayName(report, fields), report.rssi));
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

void PublishWorker::AnnounceNewValues(const AdvertiserReport& report, const AdFields& fields) {
    if (report.values.empty())
        return;
    const std::string title = DeviceTitle(report, fields);
    AnnouncedValues& announced = announcedValues_[report.address];
    // A new name renames every entity of the device, as it does the RSSI sensor.
    if (announced.title != title) {
        announced.title = title;
        announced.keys.clear();
        announced.eventKeys.clear();
    }
    for (const SensorValue& value : report.values) {
        if (AnnouncesValue(value) && announced.keys.insert(value.key).second)
            connection_->Publish(ValueDiscoveryMessage(options_, report, title, value));
    }
}

void PublishWorker::PublishEvents(const AdvertiserReport& report, const AdFields& fields) {
    if (report.events.empty())
        return;
    if (!options_.discoveryPrefix.empty()) {
        const std::string title = DeviceTitle(report, fields);
        AnnouncedValues& announced = announcedValues_[report.address];
        if (announced.title != title) {
            announced.title = title;
            announced.keys.clear();
            announced.eventKeys.clear();
        }
        for (const SensorEvent& event : report.events) {
            if (announced.eventKeys.insert(event.key).second)
                connection_->Publish(EventDiscoveryMessage(options_, report, title, event.key));
        }
    }
    for (const SensorEvent& event : report.events)
        connection_->Publish(
            {EventTopic(options_, report.address), EventPayload(report, event), false});
}

void PublishWorker::TellWrongKey(const AdvertiserReport& report) {
    if (!wrongKeyTold_.insert(report.address).second)
        return;
    emit LogMessage(InterfaceText("Publishing",
                                  "密钥文件中 %1 的密钥无法验证它的广播（密钥错误？）；"
                                  "不发布它的数值",
                                  "the key of %1 in the keys file does not verify its adverts (a "
                                  "wrong key?); its values are not published")
                        .arg(QString::fromStdString(report.address)));
}

void PublishWorker::ReportAway() {
    for (const std::string& name : identityThrottle_.TakeAway(NowUs())) {
        if (std::optional<size_t> index = IdentityIndex(name))
            PublishPresence(*index, false);
    }
    const std::vector<std::string> away = throttle_.TakeAway(NowUs());
    for (const std::string& address : away) {
        announced_.erase(address);
        announcedValues_.erase(address);
        PublishAway(address);
    }
    if (!away.empty())
        CountTracked();
}

void PublishWorker::PublishAway(const std::string& address) {
    connection_->Publish({AdvertiserTopic(options_, address), AwayPayload(address), false});
}

std::optional<size_t> PublishWorker::IdentityIndex(const std::string& name) const {
    auto found = identityIndex_.find(name);
    if (found == identityIndex_.end())
        return std::nullopt;
    return found->second;
}

void PublishWorker::PublishIdentity(const AdvertiserReport& report) {
    const std::optional<size_t> index = IdentityIndex(report.identity);
    if (!index)
        return;
    // Keyed by the identity, not the address: a phone's reports are throttled as one
    // advertiser's whatever its private address, and a new address counts as a new name, so
    // that the topic says it at once.
    const PublishReason reason =
        identityThrottle_.Observe({report.identity, report.rssi, report.arrivalUs, report.address,
                                   report.advData, ValuesHash(report.values)});
    if (reason == PublishReason::kSkip)
        return;
    if (reason == PublishReason::kNew)
        PublishPresence(*index, true);
    connection_->Publish({IdentityTopic(options_, report.identity),
                          IdentityPayload(report.identity, report), false});
}

void PublishWorker::PublishPresence(size_t identity, bool home) {
    connection_->Publish({PresenceTopic(options_, options_.identities[identity].name),
                          home ? "home" : "not_home", true});
}

void PublishWorker::AnnounceIdentities() {
    for (size_t k = 0; k < options_.identities.size(); ++k) {
        const KnownIdentity& identity = options_.identities[k];
        if (!options_.discoveryPrefix.empty()) {
            connection_->Publish(TrackerDiscoveryMessage(options_, identity));
            for (size_t rule = 0; rule < identity.alerts.size(); ++rule)
                connection_->Publish(AlertDiscoveryMessage(options_, identity, rule));
        }
        // The retained states as this run knows them, so that those of an earlier run or of a
        // broker that lost them do not stand.
        PublishPresence(k, identityThrottle_.Holds(identity.name));
        for (size_t rule = 0; rule < identity.alerts.size(); ++rule)
            connection_->Publish({AlertStateTopic(options_, identity.name, rule),
                                  alertOn_[k][rule] ? "ON" : "OFF", true});
    }
}

void PublishWorker::PublishAlert(const PublishedAlert& alert) {
    if (alert.device >= options_.identities.size() ||
        alert.rule >= options_.identities[alert.device].alerts.size())
        return;
    const KnownIdentity& identity = options_.identities[alert.device];
    alertOn_[alert.device][alert.rule] = alert.started;
    connection_->Publish({AlertsTopic(options_), AlertPayload(identity, alert), false});
    connection_->Publish(
        {AlertStateTopic(options_, identity.name, alert.rule), alert.started ? "ON" : "OFF", true});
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

void PublishWorker::PublishMessage(PendingMessage& pending) {
    if (pending.oncePerConnection) {
        const size_t hash = std::hash<std::string>()(pending.message.payload);
        auto known = sentOnce_.find(pending.message.topic);
        if (known != sentOnce_.end() && known->second == hash)
            return;
        if (known != sentOnce_.end()) {
            known->second = hash;
        } else {
            // A console that runs for months over random addresses would otherwise keep a
            // topic for each; forgetting them all costs only some repeated configs.
            if (sentOnce_.size() >= options_.onceTopicsLimit)
                sentOnce_.clear();
            sentOnce_.emplace(pending.message.topic, hash);
        }
    }
    connection_->Publish(std::move(pending.message));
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
