// SPDX-License-Identifier: GPL-3.0-or-later
// The publishing thread's side: takes the copied reports in batches, decides with the throttle
// what goes out, builds the messages and hands them to the broker connection.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "publish/advertiser_report.h"
#include "publish/advertiser_throttle.h"
#include "publish/outgoing_message.h"
#include "publish/publish_options.h"
#include "publish/publish_status.h"
#include "publish/raw_report_batch.h"

class QTimer;

namespace quorrel {

class BrokerConnection;

// A message built elsewhere, waiting for the publishing thread.
struct PendingMessage {
    OutgoingMessage message;
    bool oncePerConnection = false;
};

// What the feed side has queued for the publishing thread, in one bound.
struct PendingWork {
    std::vector<AdvertiserReport> reports;
    std::vector<RawReport> raw;
    std::vector<PendingMessage> messages;
    // Advertisers the program forgot, whose state the publishing thread lets go. Outside the
    // bound: dropping them would keep that state for ever.
    std::vector<std::string> forgotten;
    // Known devices' alerts that started or ended, in a bound of their own: each is news that
    // comes once, and a hold time and hysteresis keep them few.
    std::vector<PublishedAlert> alerts;

    size_t size() const { return reports.size() + raw.size() + messages.size(); }
    void Swap(PendingWork& other) {
        reports.swap(other.reports);
        raw.swap(other.raw);
        messages.swap(other.messages);
        forgotten.swap(other.forgotten);
        alerts.swap(other.alerts);
    }
};

class PublishWorker : public QObject {
    Q_OBJECT
public:
    using TakeReports = std::function<void(PendingWork&)>;

    // `takeReports` swaps in what the feed side has queued since the last call.
    PublishWorker(const PublishOptions& options, PublishStatusBoard& board,
                  TakeReports takeReports);
    ~PublishWorker() override;

public slots:
    void Start();
    void Drain();
    void Close(int timeoutMs);

signals:
    void Closed();
    void StatusChanged();
    void LogMessage(const QString& text);

private:
    // False when the throttle held the report back.
    bool PublishReport(const AdvertiserReport& report);
    void AnnounceIfNew(const AdvertiserReport& report, const struct AdFields& fields);
    void AnnounceNewValues(const AdvertiserReport& report, const struct AdFields& fields);
    void TellWrongKey(const AdvertiserReport& report);
    // The report's events, each on the event topic, with their entities announced first.
    void PublishEvents(const AdvertiserReport& report, const struct AdFields& fields);
    void ReportAway();
    // An advertiser the program forgot: said to be away if the throttle still held it, and
    // everything kept for it let go.
    void Forget(const std::string& address);
    void PublishAway(const std::string& address);
    // A known device's report: its own topic (throttled as the advertisers' are) and its
    // presence when it was away.
    void PublishIdentity(const AdvertiserReport& report);
    // The known devices' discovery configs and retained states, on every new connection.
    void AnnounceIdentities();
    void PublishPresence(size_t identity, bool home);
    void PublishAlert(const PublishedAlert& alert);
    // The index of the known device named `name`, or none.
    std::optional<size_t> IdentityIndex(const std::string& name) const;
    // The advertisers the throttle and the announcements hold, for the status.
    void CountTracked();
    // Raw reports: collected into one batch, which goes out when it is full or
    // kRawBatchDelayMs after its first report, whichever comes first.
    void CollectRaw(const RawReport& report);
    void SendRawBatch();
    void PublishRawMarker(bool on);
    void PublishMessage(PendingMessage& pending);

    PublishOptions options_;
    PublishStatusBoard& board_;
    TakeReports takeReports_;
    AdvertiserThrottle throttle_;
    BrokerConnection* connection_ = nullptr;
    QTimer* awaySweep_ = nullptr;
    // The discovery title last announced per advertiser, forgotten on every new connection so
    // that a broker which lost its retained messages gets them again.
    std::unordered_map<std::string, std::string> announced_;
    // The same for a sensor's values: the device title and the keys announced under it, so
    // that a value first heard later gets its entity then.
    struct AnnouncedValues {
        std::string title;
        std::set<std::string> keys;
        std::set<std::string> eventKeys;
    };
    std::unordered_map<std::string, AnnouncedValues> announcedValues_;
    // Advertisers whose key did not verify, said once each while the publisher runs.
    std::unordered_set<std::string> wrongKeyTold_;
    // A hash of the payload each topic of a once-per-connection message carried on this
    // connection.
    std::unordered_map<std::string, size_t> sentOnce_;
    // The known devices by name, for their throttle, and whether each alert is on: one entry
    // per known device and rule, so bounded by the devices file.
    AdvertiserThrottle identityThrottle_;
    std::unordered_map<std::string, size_t> identityIndex_;
    std::vector<std::vector<bool>> alertOn_;
    PendingWork taken_;
    RawBatchWriter rawBatch_;
    QTimer* rawDelay_ = nullptr;
};

}  // namespace quorrel
