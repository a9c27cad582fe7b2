// SPDX-License-Identifier: GPL-3.0-or-later
// The link to the broker: connects, reconnects with a growing pause, and hands the queued
// messages to libmosquitto as far as its in-flight window allows.
//
// It runs libmosquitto from the Qt event loop of the thread it lives on: a read and a write
// socket notifier and a one-second timer call its loop functions, so there is no thread of
// libmosquitto's own and no lock around the handle. It lives on the publishing thread, not on
// the GUI thread, because libmosquitto resolves host names and loads certificates with
// blocking calls, and a slow broker must never hold up the table.
//
// libmosquitto's callbacks only note what happened; the notes are acted on after the loop call
// returns, so a handle is never destroyed from inside its own callback.
#pragma once

#include <mosquitto.h>

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "publish/mosquitto_handle.h"
#include "publish/outgoing_queue.h"
#include "publish/publish_options.h"
#include "publish/publish_status.h"

class QSocketNotifier;
class QTimer;

namespace quorrel {

class BrokerConnection : public QObject {
    Q_OBJECT
public:
    // `board` receives the status and must outlive the connection.
    BrokerConnection(const PublishOptions& options, PublishStatusBoard& board,
                     QObject* parent = nullptr);
    ~BrokerConnection() override;

    // Checks the options that cannot get better by waiting (certificate files), then connects.
    void Start();
    void Publish(OutgoingMessage message);
    // Sends what is queued within `timeoutMs`, sets the gateway's state to offline and
    // disconnects; emits Closed when done.
    void Close(int timeoutMs);

signals:
    void Connected();
    void StatusChanged();
    void LogMessage(const QString& text);
    void Closed();

private:
    // What libmosquitto's callbacks noted during one loop call.
    struct Notes {
        bool connackArrived = false;
        int connackCode = 0;
        bool disconnected = false;
        std::vector<int> acknowledged;
        std::string libraryError;
    };

    static void OnConnect(mosquitto*, void* self, int code, int flags, const mosquitto_property*);
    static void OnDisconnect(mosquitto*, void* self, int code, const mosquitto_property*);
    static void OnPublish(mosquitto*, void* self, int messageId, int code,
                          const mosquitto_property*);
    static void OnLog(mosquitto*, void* self, int level, const char* text);

    void Attempt();
    bool ConfigureHandle();
    void WatchSocket();
    void AfterLoopCall(int result);
    void TakeNotes();
    void OnConnackArrived(int code);
    void HandOver();
    void Pump();
    int WriteQueued();
    void SayGoodbye();
    void Fail(const std::string& problem);
    void TearDown();
    void Finish();
    void Tick();
    void UpdateWriteWatch();
    void SetState(LinkState state);
    void ScheduleStatus();
    void Log(const std::string& text);
    std::string DescribeResult(int result, int error) const;
    std::string DescribeFailedAttempt(int result, int error) const;
    void OnStatusDelayOver();

    PublishOptions options_;
    std::string brokerText_;
    MosquittoHandle handle_;
    QSocketNotifier* readWatch_ = nullptr;
    QSocketNotifier* writeWatch_ = nullptr;
    QTimer* tick_ = nullptr;
    QTimer* retry_ = nullptr;
    QTimer* statusDelay_ = nullptr;
    QTimer* closeDeadline_ = nullptr;

    OutgoingQueue queue_;
    Notes notes_;
    LinkState state_ = LinkState::kConnecting;
    std::string problem_;
    std::string loggedProblem_;
    int failures_ = 0;
    qint64 attemptStartedMs_ = 0;
    bool closing_ = false;
    int goodbyeId_ = -1;
    bool finished_ = false;
    bool statusPending_ = false;
    PublishStatusBoard& board_;
};

}  // namespace quorrel
