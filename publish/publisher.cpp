// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publisher.h"

#include "publish/publish_worker.h"

namespace quorrel {

namespace {

// Reports waiting for the publishing thread: seconds of a busy gateway's reports, far more
// than the thread ever lags behind while it runs at all.
constexpr int kStopMarginMs = 2000;

}  // namespace

Publisher::Publisher(const PublishOptions& options, QObject* parent)
    : QObject(parent), options_(options) {
    thread_.setObjectName("mqtt-publish");
    board_.Update([&](PublishStatus& status) { status.broker = BrokerText(options.broker); });
    worker_ = new PublishWorker(options_, board_, [this](PendingWork& work) { TakeReports(work); });
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // Direct: Stop waits for the thread on this one, so a queued quit would never be seen.
    connect(worker_, &PublishWorker::Closed, &thread_, &QThread::quit, Qt::DirectConnection);
    connect(worker_, &PublishWorker::StatusChanged, this, &Publisher::StatusChanged);
    connect(worker_, &PublishWorker::LogMessage, this, &Publisher::LogMessage);
}

Publisher::~Publisher() {
    Stop();
    delete worker_;  // only when never started: Stop leaves no worker behind
}

void Publisher::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_ || thread_.isFinished())
        return;
    running_ = true;
    thread_.start();
    QMetaObject::invokeMethod(worker_, &PublishWorker::Start, Qt::QueuedConnection);
}

bool Publisher::Submit(AdvertiserReport report) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!HasRoom())
        return false;
    pending_.reports.push_back(std::move(report));
    return WakeForOneMore();
}

bool Publisher::SubmitRaw(RawReport report) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!HasRoom())
        return false;
    pending_.raw.push_back(std::move(report));
    return WakeForOneMore();
}

bool Publisher::SubmitMessage(OutgoingMessage message, bool oncePerConnection) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!HasRoom())
        return false;
    pending_.messages.push_back({std::move(message), oncePerConnection});
    return WakeForOneMore();
}

void Publisher::Forget(const std::vector<std::string>& addresses) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ || addresses.empty())
        return;
    pending_.forgotten.insert(pending_.forgotten.end(), addresses.begin(), addresses.end());
    WakeForOneMore();
}

bool Publisher::SubmitAlert(PublishedAlert alert) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ || pending_.alerts.size() >= options_.intakeLimit) {
        ++reportsDropped_;
        return false;
    }
    pending_.alerts.push_back(std::move(alert));
    return WakeForOneMore();
}

bool Publisher::HasRoom() {
    if (running_ && pending_.size() < options_.intakeLimit)
        return true;
    ++reportsDropped_;
    return false;
}

bool Publisher::WakeForOneMore() {
    // One wake-up per batch, not per report: the thread takes everything queued at once.
    if (!wakeSent_)
        QMetaObject::invokeMethod(worker_, &PublishWorker::Drain, Qt::QueuedConnection);
    wakeSent_ = true;
    return true;
}

void Publisher::TakeReports(PendingWork& work) {
    std::lock_guard<std::mutex> lock(mutex_);
    work.Swap(pending_);
    wakeSent_ = false;
}

void Publisher::Stop(int timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_)
            return;
        running_ = false;
        // The worker's Close drains what was submitted before this.
        PublishWorker* worker = worker_;
        QMetaObject::invokeMethod(
            worker_, [worker, timeoutMs] { worker->Close(timeoutMs); }, Qt::QueuedConnection);
    }
    if (!thread_.wait(timeoutMs + kStopMarginMs)) {
        thread_.quit();
        thread_.wait();
    }
    worker_ = nullptr;
}

PublishStatus Publisher::Status() const {
    PublishStatus status = board_.Read();
    std::lock_guard<std::mutex> lock(mutex_);
    status.reportsDropped = reportsDropped_;
    status.intake = pending_.size();
    status.intakeBound = options_.intakeLimit;
    return status;
}

}  // namespace quorrel
