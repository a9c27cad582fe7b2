// SPDX-License-Identifier: GPL-3.0-or-later
// Publishes what the scanners hear to an MQTT broker, from a thread of its own.
//
// The feed side only copies a report into a bounded queue and, when the queue was empty,
// wakes the publishing thread: it never waits for the network, the disk or a lock held for
// long. Everything else (throttling, JSON, the broker link) happens on the publishing thread,
// whose Qt event loop also runs libmosquitto's socket. Status and log lines come back as
// signals, delivered on the thread the Publisher lives on.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <mutex>
#include <vector>

#include "publish/advertiser_report.h"
#include "publish/outgoing_message.h"
#include "publish/publish_options.h"
#include "publish/publish_status.h"
#include "publish/publish_worker.h"
#include "publish/raw_report_batch.h"

namespace quorrel {

class Publisher : public QObject {
    Q_OBJECT
public:
    // `options` should have passed CompleteDefaults.
    explicit Publisher(const PublishOptions& options, QObject* parent = nullptr);
    ~Publisher() override;

    void Start();
    // Never waits. False when the publishing thread has fallen far behind or has ended: the
    // report is dropped and counted.
    bool Submit(AdvertiserReport report);
    // The same for one exact report, with --mqtt-raw; it shares the bound and the count.
    bool SubmitRaw(RawReport report);
    // The same for a message built elsewhere (the console's room presence). With
    // `oncePerConnection` it goes out only when this connection has not carried the same
    // payload on its topic yet: a retained discovery config needs no repeating, but a broker
    // that lost its retained messages gets it again after the next reconnection.
    bool SubmitMessage(OutgoingMessage message, bool oncePerConnection = false);
    // A known device's alert that started or ended (see PublishOptions::identities): its
    // message, and its binary sensor's state. Has a bound of its own beyond the reports'.
    bool SubmitAlert(PublishedAlert alert);
    // The program forgot these advertisers: the publishing thread lets their state go, and
    // says those it still held are away. Never dropped, never waits.
    void Forget(const std::vector<std::string>& addresses);
    // Gives queued messages up to `timeoutMs` to reach the broker, sets the gateway offline,
    // and ends the thread. Waits for that, so call it when closing.
    void Stop(int timeoutMs = 3000);

    PublishStatus Status() const;
    const PublishOptions& options() const { return options_; }

signals:
    void StatusChanged();
    void LogMessage(const QString& text);

private:
    void TakeReports(PendingWork& work);
    // Under the lock: whether there is room for one more report or message; counts a drop
    // when there is not.
    bool HasRoom();
    // Under the lock: wakes the publishing thread for what was just queued.
    bool WakeForOneMore();

    PublishOptions options_;
    PublishStatusBoard board_;
    QThread thread_;
    PublishWorker* worker_ = nullptr;  // lives on thread_, deleted as it ends

    mutable std::mutex mutex_;
    PendingWork pending_;
    bool running_ = false;
    bool wakeSent_ = false;
    uint64_t reportsDropped_ = 0;
};

}  // namespace quorrel
