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
#include "publish/publish_options.h"
#include "publish/publish_status.h"
#include "publish/raw_report_batch.h"

namespace quorrel {

class PublishWorker;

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
    // Gives queued messages up to `timeoutMs` to reach the broker, sets the gateway offline,
    // and ends the thread. Waits for that, so call it when closing.
    void Stop(int timeoutMs = 3000);

    PublishStatus Status() const;

    // Gives `text` as a log line once the caller's event loop runs, so that the slots its
    // owner connects right after construction hear it too.
    void Tell(const QString& text);

signals:
    void StatusChanged();
    void LogMessage(const QString& text);

private:
    void TakeReports(std::vector<AdvertiserReport>& batch, std::vector<RawReport>& raw);
    // Under the lock: whether the publishing thread must be woken for a new report.
    bool WakeForOneMore();

    PublishOptions options_;
    PublishStatusBoard board_;
    QThread thread_;
    PublishWorker* worker_ = nullptr;  // lives on thread_, deleted as it ends

    mutable std::mutex mutex_;
    std::vector<AdvertiserReport> pending_;
    std::vector<RawReport> pendingRaw_;
    bool running_ = false;
    bool wakeSent_ = false;
    uint64_t reportsDropped_ = 0;
};

}  // namespace quorrel
