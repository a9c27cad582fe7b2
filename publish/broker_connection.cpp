// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/broker_connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "decode/wall_clock.h"
#include "publish/interface_text.h"

namespace quorrel {

namespace {

// Messages handed to libmosquitto and not yet acknowledged. A hundred keep a broker busy even
// at a round trip of some milliseconds; far more would cost time, because libmosquitto finds
// each acknowledged message by walking its list of messages in flight.
constexpr int kInFlightWindow = 100;
constexpr int kTickMs = 1000;
// An attempt without an answer (a host that drops packets) is given up after this long.
constexpr qint64 kConnectTimeoutMs = 10'000;
constexpr int kLongestPauseS = 60;
constexpr int kStatusDelayMs = 200;

std::string CannotConnectText(const std::string& broker, const std::string& reason) {
    return Words(InterfaceText("Publishing", "无法连接到 %1：%2", "cannot connect to %1: %2"),
                 broker, reason);
}

std::string LostConnectionText(const std::string& broker, const std::string& reason) {
    return Words(
        InterfaceText("Publishing", "与 %1 的连接断开：%2", "lost the connection to %1: %2"),
        broker, reason);
}

}  // namespace

BrokerConnection::BrokerConnection(const PublishOptions& options, PublishStatusBoard& board,
                                   QObject* parent)
    : QObject(parent),
      options_(options),
      brokerText_(BrokerText(options.broker)),
      queue_(options.queueLimit),
      board_(board) {}

BrokerConnection::~BrokerConnection() {
    TearDown();
}

void BrokerConnection::Start() {
    tick_ = new QTimer(this);
    connect(tick_, &QTimer::timeout, this, &BrokerConnection::Tick);
    tick_->start(kTickMs);
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &BrokerConnection::Attempt);
    statusDelay_ = new QTimer(this);
    statusDelay_->setSingleShot(true);
    connect(statusDelay_, &QTimer::timeout, this, &BrokerConnection::OnStatusDelayOver);

    for (const std::string* file : {&options_.caFile, &options_.certFile, &options_.keyFile}) {
        if (!file->empty() && !QFileInfo(QString::fromStdString(*file)).isReadable()) {
            problem_ = Words(InterfaceText("Publishing", "无法读取 %1；不发布",
                                           "cannot read %1; not publishing"),
                             *file);
            Log(problem_);
            SetState(LinkState::kStopped);
            return;
        }
    }
    Attempt();
}

void BrokerConnection::Publish(OutgoingMessage message) {
    if (finished_)
        return;
    queue_.Push(std::move(message));
    if (state_ == LinkState::kConnected && !closing_)
        HandOver();
    ScheduleStatus();
}

void BrokerConnection::Close(int timeoutMs) {
    if (finished_) {
        emit Closed();
        return;
    }
    closing_ = true;
    if (state_ != LinkState::kConnected) {
        Finish();
        return;
    }
    closeDeadline_ = new QTimer(this);
    closeDeadline_->setSingleShot(true);
    connect(closeDeadline_, &QTimer::timeout, this, [this] {
        if (goodbyeId_ < 0)
            SayGoodbye();
        Finish();
    });
    closeDeadline_->start(timeoutMs);
    HandOver();
}

// --- libmosquitto callbacks: they only take notes ---

void BrokerConnection::OnConnect(mosquitto*, void* self, int code, int, const mosquitto_property*) {
    Notes& notes = static_cast<BrokerConnection*>(self)->notes_;
    notes.connackArrived = true;
    notes.connackCode = code;
}

void BrokerConnection::OnDisconnect(mosquitto*, void* self, int, const mosquitto_property*) {
    static_cast<BrokerConnection*>(self)->notes_.disconnected = true;
}

void BrokerConnection::OnPublish(mosquitto*, void* self, int messageId, int,
                                 const mosquitto_property*) {
    static_cast<BrokerConnection*>(self)->notes_.acknowledged.push_back(messageId);
}

void BrokerConnection::OnLog(mosquitto*, void* self, int level, const char* text) {
    // OpenSSL's reasons (an unknown certificate authority, a host name that does not match)
    // reach us only through the log.
    if ((level & MOSQ_LOG_ERR) && text)
        static_cast<BrokerConnection*>(self)->notes_.libraryError = text;
}

// --- connecting ---

void BrokerConnection::Attempt() {
    TearDown();
    notes_ = Notes();
    SetState(LinkState::kConnecting);
    attemptStartedMs_ = NowMs();
    handle_ = NewMosquittoClient(options_.clientId.c_str(), true, this);
    if (!handle_) {
        Fail(InterfaceText("Publishing", "MQTT 客户端内存不足", "out of memory for the MQTT client")
                 .toStdString());
        return;
    }
    if (!ConfigureHandle())
        return;
    int result =
        mosquitto_connect_bind_async(handle_.get(), options_.broker.host.c_str(),
                                     options_.broker.port, options_.keepAliveSeconds, nullptr);
    int error = errno;
    if (result != MOSQ_ERR_SUCCESS) {
        Fail(CannotConnectText(brokerText_, DescribeFailedAttempt(result, error)));
        return;
    }
    WatchSocket();
    AfterLoopCall(MOSQ_ERR_SUCCESS);
}

bool BrokerConnection::ConfigureHandle() {
    mosquitto* m = handle_.get();
    mosquitto_max_inflight_messages_set(m, kInFlightWindow);
    // Without this, libmosquitto writes every packet to the socket inside mosquitto_publish,
    // one TCP segment per message, each waking the broker. With the flag it keeps for
    // applications that run their own threads, it only queues the packet, and WriteQueued
    // sends all that a pass handed over at once.
    mosquitto_threaded_set(m, true);
    mosquitto_connect_v5_callback_set(m, &BrokerConnection::OnConnect);
    mosquitto_disconnect_v5_callback_set(m, &BrokerConnection::OnDisconnect);
    mosquitto_publish_v5_callback_set(m, &BrokerConnection::OnPublish);
    mosquitto_log_callback_set(m, &BrokerConnection::OnLog);
    const std::string stateTopic = GatewayStateTopic(options_);
    mosquitto_will_set(m, stateTopic.c_str(), 7, "offline", 1, true);
    const int result = SetUpMosquittoClient(m, options_);
    if (result != MOSQ_ERR_SUCCESS) {
        problem_ =
            "the TLS files cannot be used: " + DescribeResult(result, 0) + "; not publishing";
        Log(problem_);
        TearDown();
        SetState(LinkState::kStopped);
        return false;
    }
    return true;
}

void BrokerConnection::WatchSocket() {
    int fd = mosquitto_socket(handle_.get());
    readWatch_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(readWatch_, &QSocketNotifier::activated, this,
            [this] { AfterLoopCall(mosquitto_loop_read(handle_.get(), 1)); });
    writeWatch_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(writeWatch_, &QSocketNotifier::activated, this,
            [this] { AfterLoopCall(mosquitto_loop_write(handle_.get(), 1)); });
}

// --- after every call into libmosquitto ---

void BrokerConnection::AfterLoopCall(int result) {
    int error = errno;
    if (!handle_)
        return;
    TakeNotes();
    if (!handle_ || finished_)
        return;
    if (result != MOSQ_ERR_SUCCESS || notes_.disconnected) {
        if (state_ == LinkState::kConnected)
            Fail(LostConnectionText(brokerText_, DescribeResult(result, error)));
        else
            Fail(CannotConnectText(brokerText_, DescribeFailedAttempt(result, error)));
        return;
    }
    if (state_ == LinkState::kConnected)
        HandOver();
    else
        UpdateWriteWatch();
    ScheduleStatus();
}

void BrokerConnection::HandOver() {
    // A message at QoS 0 is done once written, which frees room in the window (and may let the
    // goodbye go when closing): hand over and write until nothing more moves.
    bool moved = true;
    while (moved && handle_ && !finished_) {
        Pump();
        if (notes_.disconnected) {
            Fail(LostConnectionText(brokerText_, DescribeResult(MOSQ_ERR_SUCCESS, 0)));
            return;
        }
        int result = WriteQueued();
        int error = errno;
        if (result != MOSQ_ERR_SUCCESS) {
            Fail(LostConnectionText(brokerText_, DescribeResult(result, error)));
            return;
        }
        moved = !notes_.acknowledged.empty();
        TakeNotes();
    }
    UpdateWriteWatch();
}

int BrokerConnection::WriteQueued() {
    if (!handle_ || !mosquitto_want_write(handle_.get()))
        return MOSQ_ERR_SUCCESS;
    // Corked, the packets written in one go leave in as few segments as fit, so the broker
    // wakes once for them rather than once per message.
    int fd = mosquitto_socket(handle_.get());
    int on = 1;
    int off = 0;
    setsockopt(fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
    int result = mosquitto_loop_write(handle_.get(), 1);
    if (result == MOSQ_ERR_SUCCESS)
        setsockopt(fd, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
    return result;
}

void BrokerConnection::TakeNotes() {
    std::vector<int> acknowledged;
    acknowledged.swap(notes_.acknowledged);
    for (int id : acknowledged) {
        if (id == goodbyeId_) {
            Finish();
            return;
        }
        queue_.Acknowledge(id);
    }
    if (notes_.connackArrived) {
        notes_.connackArrived = false;
        OnConnackArrived(notes_.connackCode);
    }
}

void BrokerConnection::OnConnackArrived(int code) {
    if (code != 0) {
        const char* reason = options_.protocol == MqttProtocol::kV5
                                 ? mosquitto_reason_string(code)
                                 : mosquitto_connack_string(code);
        Fail(Words(InterfaceText("Publishing", "代理 %1 拒绝了连接：%2",
                                 "the broker %1 refused the connection: %2"),
                   brokerText_, reason));
        return;
    }
    failures_ = 0;
    problem_.clear();
    loggedProblem_.clear();
    Log(Words(InterfaceText("Publishing", "已连接到 %1，客户端标识 %2", "connected to %1 as %2"),
              brokerText_, options_.clientId));
    const std::string stateTopic = GatewayStateTopic(options_);
    mosquitto_publish(handle_.get(), nullptr, stateTopic.c_str(), 6, "online", 1, true);
    SetState(LinkState::kConnected);
    emit Connected();
}

void BrokerConnection::Pump() {
    while (handle_ && queue_.HasWaiting() && queue_.inFlight() < size_t(kInFlightWindow)) {
        const OutgoingMessage& message = queue_.Next();
        int messageId = 0;
        int result = mosquitto_publish(
            handle_.get(), &messageId, message.topic.c_str(), int(message.payload.size()),
            message.payload.data(), message.qos >= 0 ? message.qos : options_.qos, message.retain);
        if (result == MOSQ_ERR_NO_CONN || result == MOSQ_ERR_CONN_LOST ||
            result == MOSQ_ERR_ERRNO) {
            notes_.disconnected = true;
            break;
        }
        if (result != MOSQ_ERR_SUCCESS) {
            // The message itself is bad (too large for the broker, say): it would never go.
            Log(Words(InterfaceText("Publishing", "发往 %1 的消息被拒绝：%2",
                                    "a message for %1 was refused: %2"),
                      message.topic, DescribeResult(result, 0)));
            queue_.MarkSent(messageId);
            queue_.Acknowledge(messageId);
            continue;
        }
        queue_.MarkSent(messageId);
    }
    if (closing_ && goodbyeId_ < 0 && queue_.queued() == 0)
        SayGoodbye();
}

void BrokerConnection::SayGoodbye() {
    // A clean disconnect does not trigger the will, so the gateway says so itself.
    const std::string stateTopic = GatewayStateTopic(options_);
    mosquitto_publish(handle_.get(), &goodbyeId_, stateTopic.c_str(), 7, "offline", 1, true);
}

// --- failing, waiting, ending ---

void BrokerConnection::Fail(const std::string& problem) {
    TearDown();
    if (closing_) {
        Finish();
        return;
    }
    problem_ = problem;
    int pauseMs = 1000 * std::min(kLongestPauseS, kFirstReconnectPauseS << std::min(failures_, 6));
    // A fleet whose broker restarts should not come back in one burst: each gateway waits
    // up to a quarter longer, at random.
    pauseMs += int(QRandomGenerator::global()->bounded(pauseMs / 4 + 1));
    ++failures_;
    // One message per kind of failure: a broker that stays away does not fill the log.
    if (problem != loggedProblem_) {
        Log(Words(InterfaceText("Publishing", "%1；将重试，间隔最长一分钟",
                                "%1; trying again with pauses up to a minute"),
                  problem));
        loggedProblem_ = problem;
    }
    SetState(LinkState::kRetrying);
    retry_->start(pauseMs);
}

void BrokerConnection::TearDown() {
    for (QSocketNotifier* watch : {readWatch_, writeWatch_}) {
        if (watch) {
            watch->setEnabled(false);
            watch->deleteLater();
        }
    }
    readWatch_ = nullptr;
    writeWatch_ = nullptr;
    handle_.reset();
    goodbyeId_ = -1;
    // Without a session kept at the broker, what was not acknowledged is sent again in full.
    queue_.ReturnInFlight();
}

void BrokerConnection::Finish() {
    if (finished_)
        return;
    finished_ = true;
    if (queue_.queued() > 0)
        Log(Words(InterfaceText("Publishing", "关闭时有 %1 条消息未发送",
                                "closing with %1 messages not sent"),
                  std::to_string(queue_.queued())));
    if (handle_) {
        mosquitto_disconnect(handle_.get());
        // The goodbye and the disconnect are only queued until written.
        WriteQueued();
    }
    TearDown();
    if (tick_)
        tick_->stop();
    if (retry_)
        retry_->stop();
    if (closeDeadline_)
        closeDeadline_->stop();
    SetState(LinkState::kStopped);
    emit Closed();
}

void BrokerConnection::Tick() {
    if (!handle_)
        return;
    if (state_ == LinkState::kConnecting && NowMs() - attemptStartedMs_ > kConnectTimeoutMs) {
        Fail(Words(InterfaceText("Publishing", "%1 没有应答", "no answer from %1"), brokerText_));
        return;
    }
    AfterLoopCall(mosquitto_loop_misc(handle_.get()));
}

void BrokerConnection::UpdateWriteWatch() {
    if (writeWatch_ && handle_)
        writeWatch_->setEnabled(mosquitto_want_write(handle_.get()));
}

// --- status and log ---

void BrokerConnection::SetState(LinkState state) {
    state_ = state;
    // A change of state is told at once.
    if (statusDelay_)
        statusDelay_->stop();
    ScheduleStatus();
}

void BrokerConnection::ScheduleStatus() {
    board_.Update([this](PublishStatus& status) {
        status.broker = brokerText_;
        status.state = state_;
        status.queued = queue_.queued();
        status.dropped = queue_.dropped();
        status.sent = queue_.acknowledged();
        status.problem = problem_;
    });
    // Listeners hear of counts at most five times a second, however fast messages go.
    if (statusDelay_ && statusDelay_->isActive()) {
        statusPending_ = true;
        return;
    }
    statusPending_ = false;
    if (statusDelay_)
        statusDelay_->start(kStatusDelayMs);
    emit StatusChanged();
}

void BrokerConnection::OnStatusDelayOver() {
    if (statusPending_) {
        statusPending_ = false;
        statusDelay_->start(kStatusDelayMs);
        emit StatusChanged();
    }
}

void BrokerConnection::Log(const std::string& text) {
    emit LogMessage(
        InterfaceText("Publishing", "MQTT：%1", "MQTT: %1").arg(QString::fromStdString(text)));
}

std::string BrokerConnection::DescribeFailedAttempt(int result, int error) const {
    // A broker that wants a client certificate accepts the TLS handshake and then closes the
    // connection; libmosquitto sees only a closed socket or a broken packet.
    bool closedByPeer = result == MOSQ_ERR_SUCCESS || result == MOSQ_ERR_CONN_LOST ||
                        result == MOSQ_ERR_PROTOCOL ||
                        (result == MOSQ_ERR_ERRNO && (error == EPROTO || error == ECONNRESET));
    if (options_.broker.tls && closedByPeer)
        return InterfaceText("Publishing",
                             "代理在登录前关闭了 TLS 连接；它可能需要客户端证书"
                             "（--mqtt-cert 和 --mqtt-key）",
                             "the broker closed the TLS connection before the login; it may want "
                             "a client certificate (--mqtt-cert and --mqtt-key)")
            .toStdString();
    return DescribeResult(result, error);
}

std::string BrokerConnection::DescribeResult(int result, int error) const {
    switch (result) {
        case MOSQ_ERR_SUCCESS:
            return InterfaceText("Publishing", "连接已关闭", "the connection was closed")
                .toStdString();
        case MOSQ_ERR_ERRNO:
            return SystemErrorText(error);
        case MOSQ_ERR_EAI:
            return Words(InterfaceText("Publishing", "未知主机 %1", "unknown host %1"),
                         options_.broker.host);
        case MOSQ_ERR_TLS:
            return notes_.libraryError.empty()
                       ? InterfaceText("Publishing", "TLS 失败", "TLS failed").toStdString()
                       : "TLS: " + notes_.libraryError;
        default:
            return mosquitto_strerror(result);
    }
}

}  // namespace quorrel
