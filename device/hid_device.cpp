#include "device/hid_device.h"

#include <QObject>
#include <algorithm>
#include <chrono>

#include "device/hid_controller.h"

namespace quorrel {

namespace {

// A reader looks at its stop flag at least this often, also when no report comes.
constexpr int kReadTimeoutMs = 20;
// A read that returns sooner than this found its report already queued: the reader is behind.
constexpr auto kQueuedReadTime = std::chrono::microseconds(100);
// How long the GUI thread keeps taking a lagging reader's reports directly, and how long it
// waits for the next one before it goes back to the event loop.
constexpr auto kCatchUpBudget = std::chrono::milliseconds(4);
constexpr auto kCatchUpWait = std::chrono::microseconds(500);

}  // namespace

HidDevice::HidDevice(HidDeviceInfo info) : info_(std::move(info)) {}

HidDevice::HidDevice(HidDeviceInfo info, std::unique_ptr<HidPort> port, HidController* controller,
                     HidDataEvent dataEvent)
    : info_(std::move(info)),
      port_(std::move(port)),
      controller_(controller),
      handler_(std::move(dataEvent)),
      guiContext_(std::make_unique<QObject>()) {
    if (controller_)
        controller_->Register(this);
    if (handler_)
        StartReader();
}

HidDevice::~HidDevice() {
    StopReader(true);
    port_.reset();
    if (controller_)
        controller_->HandBack(this);
}

void HidDevice::SetDataEvent(HidDataEvent handler) {
    if (!handler) {
        // Reports already handed over still reach the event that was set when they came.
        StopReader(true);
        handler_ = nullptr;
        return;
    }
    handler_ = std::move(handler);
    StartReader();
}

bool HidDevice::WriteFile(const uint8_t* buffer, uint32_t length, uint32_t& written) {
    written = 0;
    if (!port_)
        return false;
    int result = port_->Write(buffer, length);
    if (result < 0)
        return false;
    written = static_cast<uint32_t>(result);
    return true;
}

void HidDevice::StartReader() {
    if (!port_ || reader_.joinable())
        return;
    stop_ = false;
    finished_ = false;
    hasPending_ = false;
    reader_ = std::thread([this] { ReaderLoop(); });
}

void HidDevice::StopReader(bool runPending) {
    if (!reader_.joinable())
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    stop_ = true;
    if (port_)
        port_->CancelRead();
    // The reader may be waiting for this thread to handle a report it handed over: handle
    // (or drop) such reports here until the reader has seen the stop flag and ended.
    for (;;) {
        changed_.wait(lock, [this] { return hasPending_ || finished_; });
        if (hasPending_) {
            std::vector<uint8_t> report = std::move(pending_);
            int64_t arrivalUs = pendingArrivalUs_;
            if (runPending) {
                lock.unlock();
                RunHandler(report, arrivalUs);
                lock.lock();
            }
            hasPending_ = false;
            changed_.notify_all();
            continue;
        }
        break;
    }
    lock.unlock();
    reader_.join();
}

void HidDevice::ReaderLoop() {
    std::vector<uint8_t> buffer(std::max<size_t>(info_.caps.InputReportByteLength, 1) + 1);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        lock.unlock();
        auto readStart = std::chrono::steady_clock::now();
        int length = port_->Read(buffer.data(), buffer.size(), kReadTimeoutMs);
        auto readEnd = std::chrono::steady_clock::now();
        bool queued = readEnd - readStart < kQueuedReadTime;
        int64_t arrivalUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        lock.lock();
        if (length < 0)
            break;  // unplugged
        // A report read while the stop was asked for is still handed over: it has left the
        // device, and StopReader runs it (or drops it only when the event loop has ended).
        if (length == 0)
            continue;
        pending_.assign(buffer.begin(), buffer.begin() + length);
        pendingArrivalUs_ = arrivalUs;
        hasPending_ = true;
        pendingWasQueued_ = queued;
        changed_.notify_all();  // the GUI thread may be waiting for it while catching up
        QMetaObject::invokeMethod(
            guiContext_.get(), [this] { DeliverPending(); }, Qt::QueuedConnection);
        // Reports are handled one at a time and in order: wait until the GUI thread is done.
        changed_.wait(lock, [this] { return !hasPending_; });
    }
    finished_ = true;
    changed_.notify_all();
}

void HidDevice::DeliverPending() {
    const auto budgetEnd = std::chrono::steady_clock::now() + kCatchUpBudget;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (!hasPending_)
            return;  // already handled while the reader was being stopped
        std::vector<uint8_t> report = std::move(pending_);
        int64_t arrivalUs = pendingArrivalUs_;
        bool behind = pendingWasQueued_;
        lock.unlock();
        RunHandler(report, arrivalUs);
        lock.lock();
        hasPending_ = false;
        changed_.notify_all();
        // A reader that is behind finds its next report waiting in the kernel's queue. One
        // trip through the event loop per report (which may repaint the window each time)
        // would keep it behind until the queue overflows, so take its next report here,
        // for a short while, still one at a time and in order.
        if (!behind || stop_ || std::chrono::steady_clock::now() > budgetEnd)
            return;
        if (!changed_.wait_for(lock, kCatchUpWait, [this] { return hasPending_ || finished_; }))
            return;
    }
}

void HidDevice::RunHandler(const std::vector<uint8_t>& report, int64_t arrivalUs) {
    if (!handler_ || report.empty())
        return;
    // Handlers run one at a time on the GUI thread, so one field is enough; a handler that
    // throws must not leave its time for a later caller.
    struct ArrivalScope {
        int64_t& field;
        ~ArrivalScope() { field = 0; }
    } scope{handlingArrivalUs_};
    handlingArrivalUs_ = arrivalUs;
    handler_(*this, report[0], report.data() + 1, static_cast<uint16_t>(report.size() - 1));
}

void HidDevice::Shutdown() {
    StopReader(false);
    port_.reset();
    controller_ = nullptr;
}

}  // namespace quorrel
